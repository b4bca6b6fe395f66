/*
 * Receives sealed datagrams on one UDP socket, ties each to a session and answers it or relays its
 * voice frame. The path runs from onReadyRead() through processDatagram() to a handle() overload,
 * which for voice asks the dispatcher for receivers, and ends in sendNetworkMessage(), which seals
 * the message anew for each receiver. The session calls change the pool's records and the
 * membership map that this path reads. No lock guards them, so the calls and the socket's signals
 * must run in the same thread.
 */
#include "UdpDatagramProcessorImpl.h"

#include "ArgList.h"
#include "AudioFrameEvent.h"
#include "HostPort.h"
#include "LogRateLimiter.h"
#include "NetworkMessageStatistician.h"
#include "OpusFrameEvent.h"
#include "TransmitAudioFrameCommand.h"
#include "TransmitOpusFrameCommand.h"
#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDispatcher.h"
#include "UdpPingRequest.h"
#include "UserToRoomRelationSet.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <memory>

using namespace client_server_protocol;

namespace udp_datagram_processor_impl {

// The pool must exist before the dispatcher that is handed its pointer; the order of the members
// in the class ensures it. The helpers are children of this object, so moveToThread() on it takes
// them along, the socket included.
UdpDatagramProcessorImpl::UdpDatagramProcessorImpl()
    : m_udpConnectionPool(new UdpConnectionPool(this))
    , m_udpDatagramDispatcher(new UdpDatagramDispatcher(m_udpConnectionPool, this))
    , m_udpSocket(new QUdpSocket(this))
    , m_networkMessageStatistician(new NetworkMessageStatistician(this))
{
    m_networkMessageStatistician->setObjectName(QStringLiteral("[UDP] NetworkMessageStatistician"));
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &UdpDatagramProcessorImpl::onReadyRead);
    connect(m_udpSocket, &QUdpSocket::errorOccurred, this, &UdpDatagramProcessorImpl::onSocketError);
}

UdpDatagramProcessorImpl::~UdpDatagramProcessorImpl() = default;

void UdpDatagramProcessorImpl::restartUdpListener(const HostPort& hostPort)
{
    // A bound socket cannot be bound a second time, so it is closed first. If the bind below
    // fails, the old binding is gone too and no datagrams arrive until a later call succeeds.
    m_udpSocket->close();
    // Read as an address without a name lookup, as the TCP listener does.
    const QHostAddress address(hostPort.host());
    // A host that is not a literal address gives a null QHostAddress and takes the same failure
    // path as a refused bind.
    if (!address.isNull() && m_udpSocket->bind(address, hostPort.port(), QAbstractSocket::ShareAddress)) {
        qDebug().noquote() << QStringLiteral("Successfully bound to ") + hostPort.toHostPortString()
                                  + QStringLiteral(". Waiting for incoming datagrams.");
        return;
    }
    qCritical() << "Failed to bind UDP socket to:" << hostPort.toHostPortString();
    // Only a signal: the object stays usable, and a later call with a free port can still bind.
    emit exitRequested(BindFailureExitCode);
}

void UdpDatagramProcessorImpl::onUserSessionCreated(qint64 userId, const QByteArray& userSessionId,
                                                    const QByteArray& userSessionIdHash)
{
    m_udpConnectionPool->createUdpConnection(userId, userSessionId, userSessionIdHash);
}

void UdpDatagramProcessorImpl::onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId)
{
    m_udpConnectionPool->deleteUdpConnectionByUserSessionId(userSessionId);
}

void UdpDatagramProcessorImpl::onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId,
                                                                       const UserIntercomSummary& summary)
{
    // An id without a connection is passed over, so a change that arrives after its session was
    // removed does nothing. The two setters below follow the same rule.
    if (UdpConnection* connection = m_udpConnectionPool->findUdpConnectionByUserSessionId(userSessionId))
        connection->setUserIntercomSummary(summary);
}

void UdpDatagramProcessorImpl::onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId,
                                                                      bool isVoiceEchoEnabled)
{
    if (UdpConnection* connection = m_udpConnectionPool->findUdpConnectionByUserSessionId(userSessionId))
        connection->setIsVoiceEchoEnabled(isVoiceEchoEnabled);
}

void UdpDatagramProcessorImpl::onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId,
                                                               const QByteArray& udpCryptKey)
{
    if (UdpConnection* connection = m_udpConnectionPool->findUdpConnectionByUserSessionId(userSessionId))
        connection->setUdpCryptKey(udpCryptKey);
}

void UdpDatagramProcessorImpl::onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations)
{
    m_udpDatagramDispatcher->setUserToRoomRelations(relations);
}

void UdpDatagramProcessorImpl::onReadyRead()
{
    // Qt does not announce further datagrams while one is left unread, so the queue is drained
    // here. Session calls queued meanwhile wait until the loop ends, and datagrams read in this
    // pass still see the older state.
    while (m_udpSocket->hasPendingDatagrams())
        processDatagram(m_udpSocket->receiveDatagram());
}

void UdpDatagramProcessorImpl::onSocketError(QAbstractSocket::SocketError error)
{
    qCritical() << "UdpListener socket error:" << error << m_udpSocket->errorString();
}

// A datagram is a list of the session id hash in the clear and a sealed part; the sealed part
// holds a list of the session id and the serialized message. The hash only selects the key to try.
// Until the sealed part has opened and named the same session, nothing in the sender's record is
// changed here, and a datagram that fails a check gets no reply.
void UdpDatagramProcessorImpl::processDatagram(const QNetworkDatagram& datagram)
{
    ArgList outer;
    QByteArray userSessionIdHash;
    if (!ArgList::fromByteArray(datagram.data(), &outer) || !outer.getByteArray(0, &userSessionIdHash))
        return;
    UdpConnection* sender = m_udpConnectionPool->findUdpConnectionByUserSessionIdHash(userSessionIdHash);
    if (!sender) {
        // Static, so one allowance covers all unknown hashes together; a limiter made per call
        // would start afresh each time and bound nothing.
        static LogRateLimiter limiter(QStringLiteral("Refused UDP datagrams"));
        if (limiter.allow())
            qWarning() << "UdpConnection not found by userSessionIdHash";
        return;
    }
    QByteArray sealed;
    if (!outer.getByteArray(1, &sealed))
        return;
    const QByteArray plain = sender->decryptData(sealed);
    ArgList inner;
    QByteArray userSessionId;
    // The order matters: inner is read only once it has parsed, and the id inside must equal that
    // of the session the clear hash selected. The right key around another session's id is
    // therefore refused.
    if (plain.isEmpty() || !ArgList::fromByteArray(plain, &inner) || !inner.getByteArray(0, &userSessionId)
        || userSessionId != sender->userSessionId())
        return;
    // Stored before the message is looked at, so an authenticated datagram moves the address even
    // if its message does not decode. A client whose port has changed is reached again after one
    // such datagram.
    sender->setClientAddress(datagram.senderAddress(), quint16(datagram.senderPort()));

    QByteArray serializedMessage;
    if (!inner.getByteArray(1, &serializedMessage))
        return;
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(serializedMessage));
    if (!message)
        return;
    // Each cast relies on type() naming the class that was created. A type without a case is
    // ignored but still counted by the statistician below.
    switch (message->type().value()) {
    case NetworkMessageType::UdpPingRequest:
        handle(static_cast<UdpPingRequest*>(message.get()), sender, datagram);
        break;
    case NetworkMessageType::TransmitAudioFrameCommand:
        handle(static_cast<TransmitAudioFrameCommand*>(message.get()), sender, datagram);
        break;
    case NetworkMessageType::TransmitOpusFrameCommand:
        handle(static_cast<TransmitOpusFrameCommand*>(message.get()), sender, datagram);
        break;
    default:
        break;
    }
    m_networkMessageStatistician->onProcessingFinished(message->type());
}

void UdpDatagramProcessorImpl::handle(UdpPingRequest* request, UdpConnection* sender, const QNetworkDatagram& datagram)
{
    // The reply goes to the address just stored from this same datagram; the request's id lets the
    // client match the two.
    const UdpPingResponse response(request->requestId(), ResponseError());
    sendNetworkMessage(&response, datagram, sender);
}

void UdpDatagramProcessorImpl::handle(TransmitAudioFrameCommand* command, UdpConnection* sender,
                                      const QNetworkDatagram& datagram)
{
    // This command names no room, so the frame goes to the rooms the sender's summary holds at
    // this moment, and the ssrc is asked for with -1, as for an Opus frame without a room.
    const QList<UdpConnection*> receivers =
        m_udpDatagramDispatcher->audioReceivers(sender, sender->userIntercomSummary().roomIdsToStreamAudioTo());
    if (receivers.isEmpty())
        return;
    // Built once for all receivers; only the session id and the sealing differ between them.
    const AudioFrameEvent event(sender->userId(), sender->ssrcByRoomId(-1), command->audioFrame());
    for (UdpConnection* receiver : receivers)
        sendNetworkMessage(&event, datagram, receiver);
}

void UdpDatagramProcessorImpl::handle(TransmitOpusFrameCommand* command, UdpConnection* sender,
                                      const QNetworkDatagram& datagram)
{
    FlatSet<qint64> targetRoomIds;
    // -1 means all rooms the sender streams to. With {10, 20} in the summary, -1 targets both, 10
    // targets {10} alone so that someone listening only to 20 hears nothing, and 30 is dropped.
    if (command->roomId() == -1) {
        targetRoomIds = sender->userIntercomSummary().roomIdsToStreamAudioTo();
    } else {
        // A named room must be one the sender talks into now (its summary keeps only rooms with
        // the talk right) and still belongs to.
        if (!sender->userIntercomSummary().roomIdsToStreamAudioTo().contains(command->roomId()) ||
            !m_udpDatagramDispatcher->isMember(sender->userId(), command->roomId()))
            return;
        targetRoomIds = FlatSet<qint64>{command->roomId()};
    }
    const QList<UdpConnection*> receivers = m_udpDatagramDispatcher->audioReceivers(sender, targetRoomIds);
    if (receivers.isEmpty())
        return;
    const OpusFrameEvent event(sender->userId(), sender->ssrcByRoomId(command->roomId()), command->audioFrame());
    for (UdpConnection* receiver : receivers)
        sendNetworkMessage(&event, datagram, receiver);
}

// Unlike an incoming datagram, the outgoing one carries no hash in the clear: its payload is just
// the sealed list.
void UdpDatagramProcessorImpl::sendNetworkMessage(const NetworkMessage* message, const QNetworkDatagram& incomingDatagram,
                                                  UdpConnection* receiver)
{
    ArgList inner;
    inner.appendByteArray(receiver->userSessionId());
    inner.appendByteArray(message->toByteArray(false));
    const QByteArray sealed = receiver->encryptData(inner.data());
    // Without a key nothing can be sealed; without an authenticated datagram there is no address.
    if (sealed.isEmpty() || receiver->clientAddress().isNull())
        return;
    QNetworkDatagram outgoing(sealed, receiver->clientAddress(), receiver->clientPort());
    // A socket bound to a wildcard address could otherwise send from another local address than
    // the one the client knows. For a voice frame the incoming datagram is the speaker's, not the
    // receiver's.
    outgoing.setSender(incomingDatagram.destinationAddress(), quint16(incomingDatagram.destinationPort()));
    m_udpSocket->writeDatagram(outgoing);
}

}  // namespace udp_datagram_processor_impl
