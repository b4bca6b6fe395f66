/*
 * Fills and prints the description of one user session. The text shows the fields in readable
 * form, the address dotted and the rest as plain values, with the null flag first.
 */
#include "UserSessionInfo.h"

#include "IpV4Address.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

// Marks the object non-null without checking the arguments, so even an empty hash makes a real
// entry.
UserSessionInfo::UserSessionInfo(const QByteArray& userSessionIdHash,
                                 long long userSessionCreatedUtcInMillis,
                                 unsigned int clientIpV4Address, signed char clientType)
    : m_isNull(false)
    , m_userSessionIdHash(userSessionIdHash)
    , m_userSessionCreatedUtcInMillis(userSessionCreatedUtcInMillis)
    , m_clientIpV4Address(clientIpV4Address)
    , m_clientType(clientType)
{
}

QString UserSessionInfo::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    // A hash, not the session id, so it may be shown in full.
    helper.append(QStringLiteral("m_userSessionIdHash"), m_userSessionIdHash);
    helper.append(QStringLiteral("m_userSessionCreatedUtcInMillis"),
                  QString::number(m_userSessionCreatedUtcInMillis));
    // The top byte comes first: 0x0A there prints as a leading 10.
    helper.append(QStringLiteral("m_clientIpV4Address"),
                  IpV4Address::toDotSeparatedString(m_clientIpV4Address));
    // The signed char is promoted to int, so this prints a number, not a character.
    helper.append(QStringLiteral("m_clientType"), QString::number(m_clientType));
    return helper.toString();
}
