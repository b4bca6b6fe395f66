/*
 * Writes out the text of a room-page request item by item, because it shows the parent id, which
 * body() does not declare.
 */
#include "TextMessagesInRoomRequest.h"

namespace client_server_protocol {

QString TextMessagesInRoomRequest::toString() const
{
    ToStringHelper helper(type().name());
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("requestId()"), QString::number(requestId()));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // Can differ between sender and receiver: a request built for the comments of message 5 prints
    // 5, its decoded copy prints 0.
    helper.append(QStringLiteral("m_parentTextMessageId"), QString::number(m_parentTextMessageId));
    helper.append(QStringLiteral("m_boundaryTextMessageId"), QString::number(m_boundaryTextMessageId));
    helper.append(QStringLiteral("m_maxTextMessagesLimit"), QString::number(m_maxTextMessagesLimit));
    helper.append(QStringLiteral("m_direction"), m_direction == MessageFetchDirection::Next ? "Next" : "Previous");
    return helper.toString();
}

}  // namespace client_server_protocol
