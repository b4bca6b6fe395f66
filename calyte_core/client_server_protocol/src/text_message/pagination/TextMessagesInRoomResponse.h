#pragma once

#include "AttachmentSerializer.h"
#include "TextMessageSetWire.h"

#include <QMap>

namespace client_server_protocol::message_body::wire {

// Message id to comment count as one ByteArray: an ArgList of Int32 n, then n pairs of Int64 id
// and Int32 count, ascending by id. A negative n, fewer pairs than n or a list that does not parse
// make the body bad; items after the n pairs are ignored and of repeated ids the later count stays.
struct CommentCounts
{
    static constexpr int width = 1;
    static void write(ArgList* args, const QMap<qint64, int>& counts)
    {
        ArgList form;
        form.appendInt32(qint32(counts.size()));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            form.appendInt64(it.key());
            form.appendInt32(it.value());
        }
        args->appendByteArray(form.data());
    }
    static bool read(ArgReader* reader, QMap<qint64, int>* counts)
    {
        const QByteArray bytes = reader->nextByteArray();
        return reader->hasError() || fromByteArray(bytes, counts);
    }
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, int>* counts)
    {
        ArgList form;
        qint32 count = 0;
        if (!ArgList::fromByteArray(bytes, &form) || !form.getInt32(0, &count) || count < 0)
            return false;
        QMap<qint64, int> map;
        for (qint64 i = 0; i < count; ++i) {
            qint64 textMessageId = 0;
            qint32 commentCount = 0;
            if (!form.getInt64(2 * i + 1, &textMessageId) || !form.getInt32(2 * i + 2, &commentCount))
                return false;
            map.insert(textMessageId, commentCount);
        }
        *counts = std::move(map);
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// A page of a room's messages in ascending id order, with their attachments and, for each message
// of the page, its number of comments. No error item and no error form.
class TextMessagesInRoomResponse : public ResponseOf<TextMessagesInRoomResponse, ErrorItem::Absent>
{
public:
    TextMessagesInRoomResponse() = default;
    TextMessagesInRoomResponse(int requestId, qint64 roomId, qint64 parentMessageId, const TextMessageSet& textMessages,
                               const AttachmentSet& attachments, const QMap<qint64, int>& commentCountByMessageId)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_parentMessageId(parentMessageId)
        , m_textMessages(textMessages)
        , m_attachments(attachments)
        , m_commentCountByMessageId(commentCountByMessageId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // The request's parent: 0 for the main thread.
    qint64 parentMessageId() const { return m_parentMessageId; }
    const TextMessageSet& textMessages() const { return m_textMessages; }
    const AttachmentSet& attachments() const { return m_attachments; }
    const QMap<qint64, int>& commentCountByMessageId() const { return m_commentCountByMessageId; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_parentMessageId),
                           CALYTE_ITEM_AS(WholeTextMessageSet, m_textMessages).shownBySize(),
                           CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachments),
                           CALYTE_ITEM_AS(CommentCounts, m_commentCountByMessageId).shownBySize());
    }
    // Fetches every item before decoding the three forms.
    static TextMessagesInRoomResponse fromArgs(const ArgList& args);

private:
    qint64 m_roomId = 0;
    qint64 m_parentMessageId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
    QMap<qint64, int> m_commentCountByMessageId;
};

}  // namespace client_server_protocol
