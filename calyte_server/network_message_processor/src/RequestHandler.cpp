/*
 * Holds who sent a request and carries its one answer back. The requester is kept as ids, not as
 * pointers, and looked up in the server's pools at each use, so a connection or session that ends
 * while a handler waits is found as null. The answer leaves through finalize(), which hands the
 * response to the connected receiver or frees it, then schedules the handler's own deletion.
 */
#include "RequestHandler.h"

#include "CalyteServer.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserSessionPool.h"

#include <QDebug>
#include <QMetaMethod>

using namespace client_server_protocol;

namespace network_message_processor_impl {

RequestHandler::RequestHandler()
    : QObject(nullptr)
{
}

void RequestHandler::init(qint64 userId, CalyteServer* server, const QByteArray& connectionId,
                          const QByteArray& userSessionId)
{
    m_userId = userId;
    m_server = server;
    m_connectionId = connectionId;
    m_userSessionId = userSessionId;
}

TcpConnection* RequestHandler::findRequesterConnection() const
{
    if (m_connectionId.isEmpty())
        return nullptr;
    return m_server->tcpConnectionPool()->findConnectionByConnectionId(m_connectionId);
}

void RequestHandler::setRequesterAddress(const QHostAddress& address, const QString& connectionKey,
                                         QObject* connection)
{
    m_requesterAddress = address;
    m_requesterConnectionKey = connectionKey;
    m_requesterConnection = connection;
}

QHostAddress RequestHandler::requesterAddress() const
{
    // A native requester whose connection has closed falls through to the address set, which is a
    // null one if none was.
    if (const TcpConnection* connection = findRequesterConnection())
        return connection->peerAddress();
    return m_requesterAddress;
}

QString RequestHandler::requesterConnectionKey() const
{
    // The key outlives the connection: after a close it is still the id in hex while
    // requesterConnectionObject() gives null, the pair ThrottledPasswordCheck::start() takes as a
    // connection that has gone.
    if (!m_connectionId.isEmpty())
        return QString::fromLatin1(m_connectionId.toHex());
    return m_requesterConnectionKey;
}

QObject* RequestHandler::requesterConnectionObject() const
{
    if (!m_connectionId.isEmpty())
        return findRequesterConnection();
    return m_requesterConnection.data();
}

UserSession* RequestHandler::findRequesterSession() const
{
    if (m_userSessionId.isEmpty())
        return nullptr;
    return m_server->userSessionPool()->findUserSessionByUserSessionId(m_userSessionId);
}

void RequestHandler::sendToRequester(const NetworkMessage& message) const
{
    if (TcpConnection* connection = findRequesterConnection())
        connection->sendToClient(message);
}

void RequestHandler::startAndDeleteLater()
{
    finalize(handle());
}

Response* RequestHandler::handle()
{
    qCritical() << "Not implemented";
    return nullptr;
}

void RequestHandler::finalize(Response* response)
{
    if (response == nullptr) {
        qCritical() << "response == nullptr";
    } else if (isSignalConnected(QMetaMethod::fromSignal(&RequestHandler::responseCreated))) {
        // Ownership passes to the receiver here, so the response must not be touched afterwards.
        emit responseCreated(response);
    } else {
        // The receivers disconnected when they went: no one would ever free it.
        qDebug().noquote() << "No receiver for" << response->type().name() << "any more; dropped";
        delete response;
    }
    // Not a plain delete, since startAndDeleteLater() and the signal's emission may still be on
    // the stack.
    deleteLater();
}

}  // namespace network_message_processor_impl
