/*
 * Checks an upload and hands it to a routine that creates the attachments. A bad body, an empty
 * list or an unknown message is answered here; otherwise the routine answers later.
 */
#include "PostAttachFileJsonRequestHandler.h"

#include "AttachmentInfoList.h"
#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "CreateAttachmentsRoutine.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "TextMessageEngine.h"

namespace http_request_processor_impl {

void PostAttachFileJsonRequestHandler::onRequest(CalyteHttpRequestContext* context, const Path& path)
{
    const qint64 textMessageId = path.id<RouteId::TextMessageId>();
    JsonResponse error = JsonResponse::noError();
    const AttachmentInfoList list = AttachmentInfoList::createFromMultipartBody(context->request()->body(), &error);
    // Tested before the empty list, so that a body that fails to parse gets its own error and not
    // the one about a missing attachment.
    if (!error.isOk()) {
        error.setTo(context->response());
        return;
    }
    if (list.isEmpty()) {
        JsonResponse::badRequest(QStringLiteral("At least one attachment required")).setTo(context->response());
        return;
    }
    const TextMessage message =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull()) {
        JsonResponse::badRequest(QStringLiteral("Invalid message ID")).setTo(context->response());
        return;
    }
    auto* routine = new CreateAttachmentsRoutine(context, message.roomId(), textMessageId, list);
    // Set before the start, so the routine already has to answer the exchange when it begins to
    // run; this method sends nothing itself.
    routine->answerExchangeWhenDone();
    routine->startAndDeleteLater();
}

}  // namespace http_request_processor_impl
