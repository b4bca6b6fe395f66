/*
 * Turns text messages into the elements used in message bodies and back, singly or as sets. A set
 * is a container of single-message forms, and each set method passes a lambda that calls the
 * single-message overload. Writing a set is bounded by a byte count, so one call may cover only
 * the first part of it; reading takes whatever the container holds.
 */
#include "TextMessageSerializer.h"

#include "EntityFormUtil.h"

using client_server_protocol_impl::EntityFormUtil;

namespace client_server_protocol {

QByteArray TextMessageSerializer::toByteArray(const TextMessage& textMessage)
{
    if (textMessage.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(textMessage.textMessageId());
    args.appendInt64(textMessage.userId());
    args.appendInt64(textMessage.roomId());
    args.appendInt64(textMessage.parentTextMessageId());
    // The type is an Int16 but the markup an Int8; the reader must take them back with the same
    // widths.
    args.appendInt16(textMessage.textMessageType().value());
    args.appendInt8(textMessage.textMarkupType().value());
    args.appendString(textMessage.text());
    args.appendByteArray(textMessage.properties().toByteArray());
    args.appendInt64(textMessage.createdUtcMillis());
    args.appendInt64(textMessage.lastModifiedUtcMillis());
    return args.data();
}

QByteArray TextMessageSerializer::toByteArray(TextMessageSet textMessages, int maxByteCount, int* serializedCount)
{
    // The form may stop short of the whole set without this being an error. A caller learns of it
    // by comparing *serializedCount with the size of the set.
    return EntityFormUtil::toContainerFormWithin(
        textMessages.textMessages(), [](const TextMessage& textMessage) { return toByteArray(textMessage); },
        maxByteCount, serializedCount);
}

bool TextMessageSerializer::fromByteArray(const QByteArray& bytes, TextMessage* textMessage)
{
    if (bytes.isEmpty()) {
        *textMessage = TextMessage();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 textMessageId = reader.nextInt64();
    const qint64 userId = reader.nextInt64();
    const qint64 roomId = reader.nextInt64();
    const qint64 parentTextMessageId = reader.nextInt64();
    const qint16 textMessageType = reader.nextInt16();
    const qint8 textMarkupType = reader.nextInt8();
    const QString text = reader.nextString();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    // Checked before the type, markup and properties are converted, so values from a failed read
    // never reach those conversions or the output.
    if (!EntityFormUtil::checkReader(reader))
        return false;
    const TextMessageType type = TextMessageType::fromInt(textMessageType);
    const TextMarkupType markup = TextMarkupType::fromInt(textMarkupType);
    *textMessage = TextMessage(textMessageId, userId, roomId, parentTextMessageId, type, markup, text,
                               TextMessageProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
    return true;
}

bool TextMessageSerializer::fromByteArray(const QByteArray& bytes, TextMessageSet* textMessages)
{
    QList<TextMessage> list;
    // The pointer type of the second parameter selects the single-message overload, not this
    // method again.
    const auto readTextMessage = [](const QByteArray& textMessageBytes, TextMessage* textMessage) {
        return fromByteArray(textMessageBytes, textMessage);
    };
    // The messages gather in a local list, so a refusal leaves *textMessages untouched; the set is
    // built only from a complete read.
    if (!EntityFormUtil::fromContainerForm(bytes, &list, readTextMessage))
        return false;
    *textMessages = TextMessageSet(list);
    return true;
}

}  // namespace client_server_protocol
