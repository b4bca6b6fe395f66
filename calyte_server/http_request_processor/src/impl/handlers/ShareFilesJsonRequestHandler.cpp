/*
 * Posts one text and the uploaded files of a multipart form to the rooms listed in the query.
 * onRequest collects the room ids, searches the parts for the first text, gathers the attachments
 * and hands all of it to a CreateTextMessagesRoutine. Failures up to that point are answered at
 * once through the shared error value; afterwards the answer is left to the routine.
 */
#include "ShareFilesJsonRequestHandler.h"

#include "AttachmentInfoList.h"
#include "CalyteHttpRequestContext.h"
#include "CreateTextMessagesRoutine.h"
#include "HttpMultipartPartDevice.h"
#include "HttpRequest.h"
#include "HttpRequestBody.h"
#include "JsonResponse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace http_request_processor_impl {

QList<qint64> ShareFilesJsonRequestHandler::roomIdsFrom(const HttpRequest* request)
{
    const QUrlQuery query(QUrl(request->originalUrl()));
    QStringList values = query.allQueryItemValues(QStringLiteral("roomId"));
    // "rid" counts only when there is no "roomId" at all: "roomId=abc&rid=5" yields no room,
    // because "abc" is dropped and "rid" is not looked at.
    if (values.isEmpty())
        values = query.allQueryItemValues(QStringLiteral("rid"));
    QList<qint64> roomIds;
    for (const QString& value : values) {
        bool isNumber = false;
        const qint64 roomId = value.toLongLong(&isNumber);
        // Order and duplicates are kept: "roomId=7&roomId=x&roomId=7" gives 7, 7.
        if (isNumber)
            roomIds.append(roomId);
    }
    return roomIds;
}

bool ShareFilesJsonRequestHandler::containsTextMessage(const HttpMultipartPartDevice* device)
{
    // The attachment test comes first, so an uploaded JSON file stays a file and is not taken for
    // the text. The prefix match lets "Application/JSON; charset=utf-8" through as well.
    return !AttachmentInfo::containsAttachment(device)
           && device->headers().contentType().trimmed().startsWith(QLatin1String("application/json"),
                                                                   Qt::CaseInsensitive);
}

QString ShareFilesJsonRequestHandler::textFrom(HttpMultipartPartDevice* device, JsonResponse* error)
{
    // A part of size 0 means no text and is no error, unlike a part that announces a size but
    // yields no bytes, which is refused below.
    if (device->size() == 0)
        return QString();
    if (!device->open(QIODevice::ReadOnly)) {
        *error = JsonResponse::internalServerError(QStringLiteral("Failed to open HttpMultipartPartDevice"));
        return QString();
    }
    const QByteArray data = device->readAll();
    device->close();
    if (data.isEmpty()) {
        *error = JsonResponse::badRequest(QStringLiteral("Empty text message part"));
        return QString();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = JsonResponse::jsonParseError(parseError);
        return QString();
    }
    // A document that is not an object, or whose "content" is missing or no string, gives an empty
    // text without an error.
    return document.object().value(QLatin1String("content")).toString();
}

void ShareFilesJsonRequestHandler::onRequest(CalyteHttpRequestContext* context, const Path&)
{
    const QList<qint64> roomIds = roomIdsFrom(context->request());
    if (roomIds.isEmpty()) {
        JsonResponse::badRequest(QStringLiteral("Room ID required")).setTo(context->response());
        return;
    }
    const HttpRequestBody* body = context->request()->body();
    JsonResponse error = JsonResponse::noError();
    QString text;
    // The number of parts is not known beforehand: a null device marks the end. The search stops
    // at the first text part, even if reading it failed, so later text parts are ignored. Each
    // device is freed at the end of its pass.
    for (int index = 0;; ++index) {
        const std::unique_ptr<HttpMultipartPartDevice> device(body->multipartDevice(index));
        if (device == nullptr)
            break;
        if (containsTextMessage(device.get())) {
            text = textFrom(device.get(), &error);
            break;
        }
    }
    // Attachments are gathered only if the text was read, so that the text's error is the one
    // answered.
    const AttachmentInfoList list =
        error.isOk() ? AttachmentInfoList::createFromMultipartBody(body, &error) : AttachmentInfoList();
    if (!error.isOk()) {
        error.setTo(context->response());
        return;
    }
    // The routine is not freed here: startAndDeleteLater takes over its lifetime, so the pointer
    // must not be used after that call. Answering the exchange is requested before the start, so
    // that it is settled by the time the routine runs.
    auto* routine = new CreateTextMessagesRoutine(context, roomIds, text, list);
    routine->answerExchangeWhenDone();
    routine->startAndDeleteLater();
}

}  // namespace http_request_processor_impl
