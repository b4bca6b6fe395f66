#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QtGlobal>

class HostPort;
class NetworkMessageStatistician;
class QNetworkDatagram;
class QUdpSocket;
class UserIntercomSummary;
class UserToRoomRelationSet;

namespace client_server_protocol {
class NetworkMessage;
class TransmitAudioFrameCommand;
class TransmitOpusFrameCommand;
class UdpPingRequest;
}  // namespace client_server_protocol

namespace udp_datagram_processor_impl {

class UdpConnection;
class UdpConnectionPool;
class UdpDatagramDispatcher;

// The relay itself: its socket, the sessions' records and the voice routing. Created on the
// main thread, then lives and works in the relay thread only.
class UdpDatagramProcessorImpl : public QObject
{
    Q_OBJECT

public:
    static constexpr int BindFailureExitCode = 1;

    UdpDatagramProcessorImpl();
    ~UdpDatagramProcessorImpl() override;

    // Closes the socket and binds it again, sharing the address; sessions, keys and client
    // addresses stay.
    void restartUdpListener(const HostPort& hostPort);

    void onUserSessionCreated(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    void onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId);
    void onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId, const UserIntercomSummary& summary);
    void onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId, bool isVoiceEchoEnabled);
    void onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId, const QByteArray& udpCryptKey);
    void onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations);

signals:
    // The socket could not be bound: the process is to end with this status.
    void exitRequested(int exitCode);

private:
    void onReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    void processDatagram(const QNetworkDatagram& datagram);

    void handle(client_server_protocol::UdpPingRequest* request, UdpConnection* sender,
                const QNetworkDatagram& datagram);
    void handle(client_server_protocol::TransmitAudioFrameCommand* command, UdpConnection* sender,
                const QNetworkDatagram& datagram);
    void handle(client_server_protocol::TransmitOpusFrameCommand* command, UdpConnection* sender,
                const QNetworkDatagram& datagram);
    // Sealed for the receiver, never compressed, from the local address the incoming datagram
    // reached; nothing goes out while the receiver has no key.
    void sendNetworkMessage(const client_server_protocol::NetworkMessage* message,
                            const QNetworkDatagram& incomingDatagram, UdpConnection* receiver);

    UdpConnectionPool* m_udpConnectionPool;
    UdpDatagramDispatcher* m_udpDatagramDispatcher;
    QUdpSocket* m_udpSocket;
    NetworkMessageStatistician* m_networkMessageStatistician;
};

}  // namespace udp_datagram_processor_impl
