/*
 * Builds the two kinds of requester and prints them. Each factory fills only the fields of its
 * kind, and the others keep their defaults, such as user id -1 for a connection.
 */
#include "Requester.h"

#include "TcpConnection.h"
#include "ToStringHelper.h"

Requester Requester::ofConnection(TcpConnection* connection)
{
    Requester requester;
    requester.m_kind = Kind::Connection;
    // A plain pointer, unlike m_callerConnection: it does not turn null when the connection is
    // deleted, so the requester must not outlive it.
    requester.m_connection = connection;
    return requester;
}

Requester Requester::ofWebApiCaller(qint64 userId, const QByteArray& userSessionId, const QHostAddress& address,
                                    const QString& connectionKey, QObject* connection)
{
    Requester requester;
    requester.m_kind = Kind::WebApiCaller;
    requester.m_userId = userId;
    requester.m_userSessionId = userSessionId;
    requester.m_address = address;
    requester.m_connectionKey = connectionKey;
    requester.m_callerConnection = connection;
    return requester;
}

QString Requester::toString() const
{
    ToStringHelper helper(QStringLiteral("Requester"));
    if (m_kind == Kind::Connection) {
        helper.append(QStringLiteral("m_connectionId"),
                      m_connection != nullptr ? m_connection->connectionId() : QByteArray());
        return helper.toString();
    }
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    // Only the length is printed, which keeps the session id itself out of the text.
    helper.append(QStringLiteral("m_userSessionId.size()"), QString::number(m_userSessionId.size()));
    helper.append(QStringLiteral("m_address"), m_address.toString());
    return helper.toString();
}
