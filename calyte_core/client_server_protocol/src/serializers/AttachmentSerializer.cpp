/*
 * Converts attachments and attachment sets to bytes and back. One attachment becomes a list of ten
 * values in a fixed order, while sets go through EntityFormUtil, which is handed the
 * single-attachment functions as callbacks. The readers collect into locals and assign the output
 * as their last step, so a refused input leaves the caller's object as it was.
 */
#include "AttachmentSerializer.h"

#include "EntityFormUtil.h"

using client_server_protocol_impl::EntityFormUtil;

namespace client_server_protocol {

QByteArray AttachmentSerializer::toByteArray(const Attachment& attachment)
{
    if (attachment.isNull())
        return QByteArray();
    ArgList args;
    // The single-attachment reader takes these ten values back by position, so any change to their
    // order or types must be made in both functions.
    args.appendInt64(attachment.attachmentId());
    args.appendInt64(attachment.textMessageId());
    args.appendInt64(attachment.roomId());
    args.appendInt8(attachment.attachmentState().value());
    args.appendString(attachment.fileName());
    args.appendInt64(attachment.fileSize());
    args.appendByteArray(attachment.fileChecksum());
    args.appendByteArray(attachment.properties().toByteArray());
    args.appendInt64(attachment.createdUtcMillis());
    args.appendInt64(attachment.lastModifiedUtcMillis());
    return args.data();
}

QByteArray AttachmentSerializer::toByteArray(const AttachmentSet& attachments)
{
    return EntityFormUtil::toContainerForm(attachments.attachments(),
                                           [](const Attachment& attachment) { return toByteArray(attachment); });
}

QByteArray AttachmentSerializer::toByteArray(const AttachmentSet& attachments, int maxByteCount, int* serializedCount)
{
    return EntityFormUtil::toContainerFormWithin(
        attachments.attachments(), [](const Attachment& attachment) { return toByteArray(attachment); },
        maxByteCount, serializedCount);
}

bool AttachmentSerializer::fromByteArray(const QByteArray& bytes, Attachment* attachment)
{
    // The counterpart of the writer's null case: empty bytes are a valid null attachment and not
    // an error.
    if (bytes.isEmpty()) {
        *attachment = Attachment();
        return true;
    }
    // The values are read in a row without a check after each one; none of them is used until
    // checkReader has accepted the reader as a whole.
    ArgReader reader(bytes);
    const qint64 attachmentId = reader.nextInt64();
    const qint64 textMessageId = reader.nextInt64();
    const qint64 roomId = reader.nextInt64();
    const qint8 attachmentState = reader.nextInt8();
    const QString fileName = reader.nextString();
    const qint64 fileSize = reader.nextInt64();
    const QByteArray fileChecksum = reader.nextByteArray();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    if (!EntityFormUtil::checkReader(reader))
        return false;
    // The state travels as a plain qint8 and becomes an AttachmentState only after the reader
    // check.
    const AttachmentState state = AttachmentState::fromInt(attachmentState);
    *attachment = Attachment(attachmentId, textMessageId, roomId, state, fileName, fileSize, fileChecksum,
                             AttachmentProperties::fromByteArray(properties), createdUtcMillis,
                             lastModifiedUtcMillis);
    return true;
}

bool AttachmentSerializer::fromByteArray(const QByteArray& bytes, AttachmentSet* attachments)
{
    QList<Attachment> list;
    // The lambda picks the overload for a single attachment; the bare name fromByteArray is
    // overloaded, so it could not be passed as a template argument.
    const auto readAttachment = [](const QByteArray& attachmentBytes, Attachment* attachment) {
        return fromByteArray(attachmentBytes, attachment);
    };
    if (!EntityFormUtil::fromContainerForm(bytes, &list, readAttachment))
        return false;
    *attachments = AttachmentSet(list);
    return true;
}

}  // namespace client_server_protocol
