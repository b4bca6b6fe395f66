#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// The base of the handler of one request: made by RequestHandlerFactory from a copy of the
// request, told who sent it (init), started once by its creator after it has connected
// responseCreated, answers once and deletes itself. It serves native connections and the Web API
// alike and does not know which. Main thread only.
class RequestHandler : public QObject
{
    Q_OBJECT

public:
    RequestHandler();

    // Before the start, by the factory.
    void init(qint64 userId, CalyteServer* server, const QByteArray& connectionId, const QByteArray& userSessionId);

    // -1 for a request that needs no login.
    qint64 userId() const { return m_userId; }
    CalyteServer* server() const { return m_server; }
    // Empty when the request did not come over a native connection.
    const QByteArray& connectionId() const { return m_connectionId; }
    // Empty for a request that needs no login.
    const QByteArray& userSessionId() const { return m_userSessionId; }

    // A requester without a native connection (the Web API): its peer address, a key of its own
    // connection and the object whose deletion tells that the connection has gone. Before the start.
    void setRequesterAddress(const QHostAddress& address, const QString& connectionKey, QObject* connection);
    // The peer address of the requester's connection, else the one set.
    QHostAddress requesterAddress() const;
    // The native connection's id in hex, else the key set.
    QString requesterConnectionKey() const;
    // The native connection, else the object set; null once it has gone, or without either.
    QObject* requesterConnectionObject() const;

    // Null without a connection id, or when the connection has closed meanwhile.
    TcpConnection* findRequesterConnection() const;
    // Null without a session id, or when the session has ended meanwhile.
    UserSession* findRequesterSession() const;
    // A copy to the requester's connection; nothing when there is none.
    void sendToRequester(const client_server_protocol::NetworkMessage& message) const;

    // Answers synchronously: finalize(handle()). A handler that must wait overrides it, returns
    // at once and calls finalize() itself, exactly once, when its answer is there.
    virtual void startAndDeleteLater();
    // The new response of the request's own response type; null only when nothing is to be
    // answered.
    virtual client_server_protocol::Response* handle();

signals:
    // The receiver takes the response over.
    void responseCreated(client_server_protocol::Response* response);

public slots:
    // Emits the response, or deletes it when nobody listens any more (the requester's connection
    // has gone), and deletes the handler on the next pass of the event loop.
    void finalize(client_server_protocol::Response* response);

private:
    qint64 m_userId = 0;
    CalyteServer* m_server = nullptr;
    QByteArray m_connectionId;
    QByteArray m_userSessionId;
    QHostAddress m_requesterAddress;
    QString m_requesterConnectionKey;
    QPointer<QObject> m_requesterConnection;
};

}  // namespace network_message_processor_impl
