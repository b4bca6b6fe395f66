#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class TcpConnection;

// Who sends a message to the dispatch (NetworkMessageProcessor::dispatch). A native connection
// says who is logged in by the session bound to it, read at dispatch; a Web API caller by the user
// and session its exchange authenticated, and it has no native connection for answers or relays.
class Requester
{
public:
    enum class Kind { Connection, WebApiCaller };

    static Requester ofConnection(TcpConnection* connection);
    // userId -1 without a login; userSessionId empty for one who came by an access token. The
    // address, a key of the caller's own connection and the object whose deletion tells that it
    // has gone are what a throttled password check needs of it.
    static Requester ofWebApiCaller(qint64 userId, const QByteArray& userSessionId, const QHostAddress& address,
                                    const QString& connectionKey, QObject* connection);

    Kind kind() const { return m_kind; }
    // Null for a Web API caller.
    TcpConnection* connection() const { return m_connection; }
    // A Web API caller's: -1 without a login.
    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    const QHostAddress& address() const { return m_address; }
    const QString& connectionKey() const { return m_connectionKey; }
    // Null once the caller's connection has gone.
    QObject* callerConnection() const { return m_callerConnection.data(); }

    QString toString() const;

private:
    Kind m_kind = Kind::Connection;
    TcpConnection* m_connection = nullptr;
    qint64 m_userId = -1;
    QByteArray m_userSessionId;
    QHostAddress m_address;
    QString m_connectionKey;
    QPointer<QObject> m_callerConnection;
};
