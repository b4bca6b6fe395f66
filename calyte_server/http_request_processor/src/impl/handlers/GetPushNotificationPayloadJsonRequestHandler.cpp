/*
 * Builds the push payload of one message as JSON for the user who asks. createRequest fetches the
 * message through the native request; onResponse answers 404 if none came back, and otherwise
 * completes the message with the server id, the author's name and a plain-text body taken from the
 * engine.
 */
#include "GetPushNotificationPayloadJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ServerPropertyEngine.h"
#include "TextMessageUtil.h"
#include "UserEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

namespace {

// The push payload type of a text message.
constexpr int TextMessagePayloadType = 2;

}  // namespace

Request* GetPushNotificationPayloadJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                                     JsonResponse*) const
{
    const qint64 textMessageId = path.id<RouteId::TextMessageId>();
    return new TextMessagesRequest(Request::nextRequestId(), FlatSet<qint64>{textMessageId});
}

void GetPushNotificationPayloadJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                              const TextMessagesResponse& response) const
{
    const TextMessageSet& messages = response.textMessages();
    // The emptiness test comes first, so first() is not called on an empty set. A null message in
    // the set counts as missing too.
    if (messages.isEmpty() || messages.textMessages().first().isNull()) {
        JsonResponse::notFound(QStringLiteral("No such message.")).setTo(context->response());
        return;
    }
    const TextMessage& message = messages.textMessages().first();
    Engine* engine = context->calyteServer()->engine();
    // The response holds only the author's id, so the name needs this lookup; an author who is not
    // found gives the title "Unknown User".
    const User author = engine->userEngine()->findUserByUserId(message.userId());
    // The recipient is the requester, so two users asking for the same message get payloads with
    // different recipientUserId values. The binary server id is written as lowercase hex: the
    // bytes 0x0a 0xff become "0aff".
    const QJsonObject payload{
        {QStringLiteral("type"), TextMessagePayloadType},
        {QStringLiteral("serverId"), QString::fromLatin1(engine->serverPropertyEngine()->serverId().toHex())},
        {QStringLiteral("roomId"), message.roomId()},
        {QStringLiteral("textMessageId"), message.textMessageId()},
        {QStringLiteral("senderUserId"), message.userId()},
        {QStringLiteral("recipientUserId"), context->requesterCalyteUserId()},
        {QStringLiteral("title"), author.isNull() ? QStringLiteral("Unknown User") : author.displayName()},
        {QStringLiteral("body"), TextMessageUtil(engine).plainTextBody(message)},
    };
    JsonResponse(QJsonObject{{QStringLiteral("payload"), payload}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
