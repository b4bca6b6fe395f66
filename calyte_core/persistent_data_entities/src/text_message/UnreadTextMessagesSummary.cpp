/*
 * Holds one user's unread message ids by room and converts them to and from bytes. The stored form
 * is the user id followed by a room id and an id list for each room. No room count is written, so
 * the reader goes on until the bytes run out.
 */
#include "UnreadTextMessagesSummary.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

UnreadTextMessagesSummary::UnreadTextMessagesSummary(qint64 userId,
                                                     const QMap<qint64, FlatSet<qint64>>& unreadTextMessageIdsByRoomId)
    : m_isNull(false)
    , m_userId(userId)
    , m_unreadTextMessageIdsByRoomId(unreadTextMessageIdsByRoomId)
{
}

int UnreadTextMessagesSummary::unreadTextMessagesByRoomCount(qint64 roomId) const
{
    // A room without an entry counts as having nothing unread.
    const auto it = m_unreadTextMessageIdsByRoomId.constFind(roomId);
    return it == m_unreadTextMessageIdsByRoomId.cend() ? 0 : static_cast<int>(it->size());
}

QByteArray UnreadTextMessagesSummary::toByteArray() const
{
    // Only the null summary gives empty bytes. One without rooms still writes its user id, so the
    // two stay distinct after loading.
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendInt64(m_userId);
    for (auto it = m_unreadTextMessageIdsByRoomId.cbegin(); it != m_unreadTextMessageIdsByRoomId.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt64List(it.value());
    }
    return args.data();
}

UnreadTextMessagesSummary UnreadTextMessagesSummary::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return UnreadTextMessagesSummary();
    ArgReader reader(bytes);
    const qint64 userId = reader.nextInt64();
    QMap<qint64, FlatSet<qint64>> unreadTextMessageIdsByRoomId;
    while (reader.hasNext()) {
        const qint64 roomId = reader.nextInt64();
        const QList<qint64> ids = reader.nextInt64List();
        if (!reader.hasError())
            unreadTextMessageIdsByRoomId.insert(roomId, FlatSet<qint64>(ids));
    }
    // One failed read discards the rooms already read too, so no partial counts get out.
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return UnreadTextMessagesSummary();
    }
    return UnreadTextMessagesSummary(userId, unreadTextMessageIdsByRoomId);
}
