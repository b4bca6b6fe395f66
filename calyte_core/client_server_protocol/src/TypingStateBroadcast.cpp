/*
 * Converts a typing notice to a list of five elements and back. The two directions agree by
 * position alone, so toArgs() and fromArgs() must keep the same order. A list that does not decode
 * gives the null message.
 */
#include "TypingStateBroadcast.h"

#include "DecodingLog.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace client_server_protocol {

TypingStateBroadcast::TypingStateBroadcast()
    : NetworkMessage(NetworkMessageType::TypingStateBroadcast, true)
{
}

TypingStateBroadcast::TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping,
                                           qint64 editingTextMessageId, qint64 extraId)
    : NetworkMessage(NetworkMessageType::TypingStateBroadcast, false)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_isTyping(isTyping)
    , m_editingTextMessageId(editingTextMessageId)
    , m_extraId(extraId)
{
}

ArgList TypingStateBroadcast::toArgs() const
{
    ArgList args;
    args.appendInt64(m_userId);
    args.appendInt64(m_roomId);
    args.appendBool(m_isTyping);
    args.appendInt64(m_editingTextMessageId);
    args.appendInt64(m_extraId);
    return args;
}

QString TypingStateBroadcast::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_isTyping"), m_isTyping);
    helper.append(QStringLiteral("m_editingTextMessageId"), QString::number(m_editingTextMessageId));
    return helper.toString();
}

TypingStateBroadcast TypingStateBroadcast::fromArgs(const ArgList& args)
{
    qint64 userId = 0;
    qint64 roomId = 0;
    bool isTyping = false;
    // Both start at -1 because the check below skips their getters when the list is too short to
    // hold them.
    qint64 editingTextMessageId = -1;
    qint64 extraId = -1;
    // The size tests come before the getters, so a missing trailing element passes, while one that
    // is present but unreadable fails the whole message. A list of 3 leaves both ids at -1; a list
    // of 4 sets editingTextMessageId and leaves extraId at -1.
    const bool ok = args.getInt64(0, &userId) && args.getInt64(1, &roomId) && args.getBool(2, &isTyping)
                    && (args.size() <= 3 || args.getInt64(3, &editingTextMessageId))
                    && (args.size() <= 4 || args.getInt64(4, &extraId));
    if (!ok) {
        if (DecodingLog::allowsWrongArgs())
            qCritical() << "Wrong args:" << args.toString();
        // Values read before the failure are dropped, so callers see no half-filled message.
        return TypingStateBroadcast();
    }
    return TypingStateBroadcast(userId, roomId, isTyping, editingTextMessageId, extraId);
}

}  // namespace client_server_protocol
