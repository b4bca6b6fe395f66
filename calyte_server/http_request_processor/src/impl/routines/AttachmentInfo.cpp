/*
 * Reads the file name, checksums and device of one multipart part into an AttachmentInfo. The file
 * name decides first whether a part counts as an attachment at all; only then is its stored file
 * looked for and are the checksums taken from the device.
 */
#include "AttachmentInfo.h"

#include "HttpMultipartPartDevice.h"
#include "JsonResponse.h"

#include <QRegularExpression>

namespace http_request_processor_impl {

QString AttachmentInfo::extractAttachmentFileName(const HttpMultipartPartDevice* device)
{
    static const QRegularExpression pattern(QStringLiteral("filename\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString disposition = device->headers().contentDisposition();
    const QRegularExpressionMatch match = pattern.match(disposition);
    if (!match.hasMatch())
        return QString();
    // The quoted form fills group 1, the bare form group 2: filename="a b.txt" gives a b.txt,
    // filename=a.txt gives a.txt. For filename="" both groups are empty, so such a part counts as
    // having no attachment.
    const QString quoted = match.captured(1);
    return quoted.isEmpty() ? match.captured(2) : quoted;
}

bool AttachmentInfo::containsAttachment(const HttpMultipartPartDevice* device)
{
    return !extractAttachmentFileName(device).isEmpty();
}

AttachmentInfo AttachmentInfo::createFromMultipartPart(const std::shared_ptr<HttpMultipartPartDevice>& device,
                                                       JsonResponse* error)
{
    AttachmentInfo info;
    info.m_fileName = extractAttachmentFileName(device.get());
    if (info.m_fileName.isEmpty()) {
        *error = JsonResponse::badRequest(QStringLiteral("Attachment file name required"));
        // A fresh value, since info may already carry data.
        return AttachmentInfo();
    }
    if (!device->exists()) {
        *error = JsonResponse::internalServerError(QStringLiteral("Failed to open HttpMultipartPartDevice"));
        return AttachmentInfo();
    }
    // Characters that are no hexadecimal digits are skipped.
    info.m_clientChecksum =
        QByteArray::fromHex(device->headers().headerValue(QStringLiteral("Content-SHA1")).toUtf8());
    info.m_receivedChecksum = device->receivedContentSha1();
    info.m_device = device;
    info.m_isNull = false;
    return info;
}

}  // namespace http_request_processor_impl
