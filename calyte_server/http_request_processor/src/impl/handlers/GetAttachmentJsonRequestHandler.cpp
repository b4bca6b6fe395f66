/*
 * Serves one attachment either as JSON or as the bytes of its file. createRequest asks the native
 * side for the attachment by its id, and onResponse then chooses by the route's file name: none
 * gives the JSON description, the attachment's own name gives the file, and a different name gives
 * a 404. For a file, the MIME type derived from the name drives both the Content-Type and, through
 * contentDisposition, whether a browser shows or downloads it.
 */
#include "GetAttachmentJsonRequestHandler.h"

#include "AttachmentFileStorage.h"
#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

#include <QFile>
#include <QMimeDatabase>
#include <QUrl>

using namespace client_server_protocol;

namespace http_request_processor_impl {

namespace {

bool isShownInline(const QString& mimeType)
{
    // SVG has to be ruled out before the prefix test below, which would accept it as "image/"; an
    // SVG document can carry scripts. So "image/png" is shown inline, while "image/svg+xml" and
    // "text/html" are not.
    if (mimeType == QLatin1String("image/svg+xml"))
        return false;
    return mimeType.startsWith(QLatin1String("image/")) || mimeType.startsWith(QLatin1String("audio/"))
           || mimeType.startsWith(QLatin1String("video/")) || mimeType == QLatin1String("application/pdf")
           || mimeType == QLatin1String("text/plain");
}

// A quoted string holds no quote, backslash, control or non-ASCII character.
QString asciiFallback(const QString& fileName)
{
    QString fallback = fileName;
    // Works on UTF-16 units and keeps the length: "é.txt" becomes "_.txt", and a character outside
    // the basic plane, being two units, becomes two underscores.
    for (QChar& c : fallback) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\')
            c = QLatin1Char('_');
    }
    return fallback;
}

}  // namespace

QString GetAttachmentJsonRequestHandler::contentDisposition(const QString& fileName, const QString& mimeType)
{
    // The characters an ext-value keeps unencoded, beyond letters, digits and "-._~".
    static const QByteArray attrChars = QByteArrayLiteral("!#$&+^`|");
    // For "a b.png" as image/png this gives: inline; filename="a b.png";
    // filename*=UTF-8''a%20b.png. The percent-encoded part is pure ASCII, so the Latin-1
    // conversion loses nothing.
    return QLatin1String(isShownInline(mimeType) ? "inline" : "attachment") + QLatin1String("; filename=\"")
           + asciiFallback(fileName) + QLatin1String("\"; filename*=UTF-8''")
           + QString::fromLatin1(QUrl::toPercentEncoding(fileName, attrChars));
}

Request* GetAttachmentJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                        JsonResponse*) const
{
    const qint64 attachmentId = path.id<RouteId::AttachmentId>();
    return new AttachmentsRequest(Request::nextRequestId(), FlatSet<qint64>{attachmentId});
}

void GetAttachmentJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                 const AttachmentsResponse& response) const
{
    const AttachmentSet& attachments = response.attachments();
    if (attachments.isEmpty()) {
        ReadRouteUtil::sendNotFound(context->response());
        return;
    }
    const Attachment& attachment = attachments.attachments().first();
    // The file name is optional in the route; without it the answer describes the attachment and
    // the file is not opened.
    const QString fileNameInPath = context->route().args.text("fileName");
    if (fileNameInPath.isEmpty()) {
        JsonResponse(JsonConverter::toJson(attachment)).setTo(context->response());
        return;
    }
    // The name is percent-decoded as UTF-8 before the comparison, so "a%20b.txt" becomes "a
    // b.txt". The match is exact, including case.
    const QString fileName = QString::fromUtf8(QByteArray::fromPercentEncoding(fileNameInPath.toUtf8()));
    if (fileName != attachment.fileName()) {
        ReadRouteUtil::sendNotFound(context->response());
        return;
    }
    // The state is not checked: a file still being verified is sent as it is.
    auto* file = new QFile(AttachmentFileStorage::instance(context->calyteServer())
                               ->attachmentFilePathName(attachment.attachmentId()),
                           context);
    // The context is the parent of the QFile and deletes it, so this early return needs no cleanup
    // of its own.
    if (!file->open(QIODevice::ReadOnly)) {
        JsonResponse::internalServerError(QStringLiteral("Cannot open attachment File for reading"))
            .setTo(context->response());
        return;
    }
    // Only the extension counts and the content is not read. An unknown extension yields Qt's
    // default type application/octet-stream, which contentDisposition turns into a download.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    HttpHeaders& headers = context->response()->headers();
    // The length comes from the attachment record, not from the opened file, so the two have to
    // agree.
    headers.append(QStringLiteral("Content-Length"), QString::number(attachment.fileSize()));
    headers.append(QStringLiteral("Content-Type"), mimeType);
    headers.append(QStringLiteral("Content-Disposition"), contentDisposition(fileName, mimeType));
    headers.append(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=86400"));
    // Keeps browsers to the declared type; the choice between inline and attachment rests on that
    // type alone.
    headers.append(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    context->response()->setStatusCode(HttpResponseStatusCode(200));
    context->response()->send(file);
}

}  // namespace http_request_processor_impl
