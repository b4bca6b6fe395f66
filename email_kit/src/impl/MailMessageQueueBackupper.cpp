/*
 * Writes a client's waiting messages to a file and reads them back. SmtpClientImpl restores in its
 * constructor and backs up in its destructor, so the file bridges two clients of one identifier.
 * Each message is a nested ArgList read by position, so toArgList() and fromArgList() must change
 * together. Reading is all or nothing: the first item that does not fit rejects the whole file.
 */
#include "MailMessageQueueBackupper.h"

#include "ArgList.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace email_kit_impl {

namespace {

const QString BackupFileEndfix = QStringLiteral(".mail.backup");

ArgList toArgList(const EmailMessage& message)
{
    ArgList recipients;
    for (const EmailAddress& recipient : message.recipients()) {
        ArgList item;
        item.appendString(recipient.address());
        item.appendString(recipient.name());
        recipients.appendArgList(item);
    }
    ArgList attachments;
    for (const EmailAttachment& attachment : message.attachments()) {
        ArgList item;
        item.appendString(attachment.mimeType());
        item.appendString(attachment.fileName());
        item.appendByteArray(attachment.data());
        attachments.appendArgList(item);
    }
    // The positions are the file format: 0 and 1 sender, 2 recipients, 3 subject, 4 body, 5
    // content type, 6 attachments. Moving one makes files written earlier unreadable or misread.
    ArgList args;
    args.appendString(message.sender().address());
    args.appendString(message.sender().name());
    args.appendArgList(recipients);
    args.appendString(message.subject());
    args.appendString(message.body());
    args.appendInt8(static_cast<qint8>(message.contentType()));
    args.appendArgList(attachments);
    return args;
}

// Items after those read are ignored.
bool fromArgList(const ArgList& args, EmailMessage* message)
{
    QString senderAddress;
    QString senderName;
    ArgList recipientItems;
    QString subject;
    QString body;
    qint8 contentType = 0;
    ArgList attachmentItems;
    if (!args.getString(0, &senderAddress) || !args.getString(1, &senderName)
        || !args.getArgList(2, &recipientItems) || !args.getString(3, &subject) || !args.getString(4, &body)
        || !args.getInt8(5, &contentType) || !args.getArgList(6, &attachmentItems))
        return false;

    QList<EmailAddress> recipients;
    for (qint64 i = 0; i < recipientItems.size(); ++i) {
        ArgList item;
        QString address;
        QString name;
        if (!recipientItems.getArgList(i, &item) || !item.getString(0, &address) || !item.getString(1, &name))
            return false;
        recipients.append(EmailAddress(address, name));
    }

    QList<EmailAttachment> attachments;
    for (qint64 i = 0; i < attachmentItems.size(); ++i) {
        ArgList item;
        QString mimeType;
        QString fileName;
        QByteArray data;
        if (!attachmentItems.getArgList(i, &item) || !item.getString(0, &mimeType) || !item.getString(1, &fileName)
            || !item.getByteArray(2, &data))
            return false;
        // The file holds MIME type, file name, data; the constructor takes them in the reverse
        // order.
        attachments.append(EmailAttachment(data, fileName, mimeType));
    }

    *message = EmailMessage(EmailAddress(senderAddress, senderName), recipients, subject, body,
                            static_cast<EmailMessage::ContentType>(contentType));
    for (const EmailAttachment& attachment : attachments)
        message->addAttachment(attachment);
    return true;
}

// On false the queue may be partly filled: if the third message is bad, the first two are already
// in it. The caller must then discard it.
bool parse(const QByteArray& bytes, MailMessageQueue* queue)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        return false;
    for (qint64 i = 0; i < args.size(); ++i) {
        ArgList item;
        EmailMessage message;
        if (!args.getArgList(i, &item) || !fromArgList(item, &message))
            return false;
        // The tag is not in the file, so the outcome of a restored message is reported with an
        // empty one.
        queue->append(MailMessageQueueEntry(message, QString()));
    }
    return true;
}

}  // namespace

void MailMessageQueueBackupper::backup(const QString& identifier, const MailMessageQueue& queue)
{
    // A file that restore() had to leave behind thus survives a client that ends with nothing
    // waiting.
    if (queue.isEmpty() || identifier.isEmpty())
        return;
    // The identifier is the start of the path: "main" gives "main.mail.backup" in the working
    // directory.
    const QString path = identifier + BackupFileEndfix;

    // The old file has to go first, because NewOnly makes open() fail on an existing one. Creating
    // the file anew also lets the permissions passed to open() take effect.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        qCritical().nospace().noquote() << "Failed to remove SMTP backup: " << path;
        return;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCritical().nospace().noquote() << "Failed to create SMTP backup file: " << path;
        return;
    }

    ArgList args;
    for (const MailMessageQueueEntry& entry : queue)
        args.appendArgList(toArgList(entry.message()));

    qInfo().nospace().noquote() << "Backupping " << queue.size() << " messages for session: " << identifier;
    // A short write leaves a file that fails to parse at the next restore.
    file.write(args.data());
    file.close();
}

MailMessageQueue MailMessageQueueBackupper::restore(const QString& identifier)
{
    if (identifier.isEmpty())
        return MailMessageQueue();
    const QString path = identifier + BackupFileEndfix;
    if (!QFileInfo::exists(path))
        return MailMessageQueue();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().nospace().noquote() << "Failed to open SMTP backup file: " << path;
        return MailMessageQueue();
    }
    const QByteArray bytes = file.readAll();
    file.close();

    MailMessageQueue queue;
    if (!parse(bytes, &queue)) {
        // The content holds mail texts such as verification codes: only its size is logged.
        qCritical().nospace() << "Failed to parse serialized SMTP backup: " << bytes.size();
        return MailMessageQueue();
    }

    // Removal comes before the messages are handed out. If they were returned while the file
    // stayed, the next client would restore and send them again.
    if (!QFile::remove(path)) {
        qCritical().nospace().noquote() << "Failed to remove SMTP backup: " << path;
        return MailMessageQueue();
    }
    qInfo().nospace().noquote() << "Restored " << queue.size() << " messages from previous session: " << identifier;
    return queue;
}

}  // namespace email_kit_impl
