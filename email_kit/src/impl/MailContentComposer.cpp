/*
 * Builds the complete DATA content of one mail. compose() joins the headers and the body as text,
 * encodes them as UTF-8, appends each attachment as base64 and dot-stuffs the result. With
 * attachments the body becomes the first part of a multipart frame; without them it follows the
 * mail headers directly. SmtpMailSender writes the returned bytes to the socket as they are.
 */
#include "MailContentComposer.h"

#include "EmailKitUtils.h"

#include <QStringList>
#include <QUuid>

namespace email_kit_impl {

namespace {

const QString ContentFromPart = QStringLiteral("From: %1 <%2>\r\n");
const QString ContentToPart = QStringLiteral("To: %1\r\n");
const QString ToMailFormat = QStringLiteral("%1 <%2>");
const QString ContentMetaPart = QStringLiteral("Date: %1\r\nSubject: %2\r\nMIME-Version: 1.0\r\n");
// The boundary stands unquoted, which the hex digits of newBoundary() allow.
const QString ContentAttachmentsPart =
    QStringLiteral("Content-Type: multipart/mixed; boundary=%1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n");
const QString ContentAttachmentsFormat = QStringLiteral("--%1\r\nContent-Disposition: inline\r\n");
// Serves both layouts: its Content-Type line completes either the mail's own headers or those of
// the inline part opened just before it. The blank line then starts the text.
const QString ContentBodyPart =
    QStringLiteral("Content-Type: %1; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n%2\r\n");
const QString AttachmentFormat = QStringLiteral(
    "--%1\r\nContent-Disposition: attachment; filename=\"%2\"\r\nContent-Type: %3\r\nContent-Transfer-Encoding: "
    "base64\r\n\r\n");
const QString ContentAttachmentsEndFormat = QStringLiteral("--%1--\r\n");

// A period that starts a line gets a second one, so no line of the content reads as the end of DATA.
QByteArray dotStuffed(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size() + text.size() / 64 + 1);
    bool atLineStart = true;
    for (const char c : text) {
        // "Hi\r\n.x" becomes "Hi\r\n..x"; the receiving server removes the extra period.
        if (atLineStart && c == '.')
            result.append('.');
        result.append(c);
        atLineStart = c == '\n';
    }
    return result;
}

}  // namespace

QString MailContentComposer::newBoundary()
{
    // Hex of the 16 raw bytes avoids the braces and hyphens of the usual UUID text.
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
}

QByteArray MailContentComposer::compose(const EmailMessage& message, const QDateTime& dateTime,
                                        const QString& boundary)
{
    const EmailAddress& sender = message.sender();
    QStringList recipients;
    for (const EmailAddress& recipient : message.recipients())
        recipients.append(ToMailFormat.arg(Utils::toBase64EscapedString(recipient.name()), recipient.address()));
    const bool isMultipart = !message.attachments().isEmpty();

    // The multi-argument arg() fills all placeholders at once, so a "%1" inside a value stays as it is.
    QString head = ContentFromPart.arg(Utils::toBase64EscapedString(sender.name()), sender.address())
                   + ContentToPart.arg(recipients.join(QStringLiteral(", ")))
                   + ContentMetaPart.arg(Utils::toMailDateFormatString(dateTime),
                                         Utils::toBase64EscapedString(message.subject()));
    if (isMultipart)
        head += ContentAttachmentsPart.arg(boundary) + ContentAttachmentsFormat.arg(boundary);
    const QString bodyType =
        message.contentType() == EmailMessage::Html ? QStringLiteral("text/html") : QStringLiteral("text/plain");
    head += ContentBodyPart.arg(bodyType, message.body());

    QByteArray content = head.toUtf8();
    for (const EmailAttachment& attachment : message.attachments()) {
        if (attachment.isNull())
            continue;
        content += AttachmentFormat
                       .arg(boundary, Utils::toBase64EscapedString(attachment.fileName()), attachment.mimeType())
                       .toUtf8();
        content += attachment.data().toBase64();
        content += "\r\n";
    }
    if (isMultipart)
        content += ContentAttachmentsEndFormat.arg(boundary).toUtf8();

    // The terminator is added after the stuffing, which would otherwise double its period. Each
    // layout ends in CR LF, so the period stands alone on its line.
    return dotStuffed(content) + ".\r\n";
}

}  // namespace email_kit_impl
