#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

class HostPort;
class UserIntercomSummary;
class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {
class UdpDatagramProcessorThread;
}

// The main thread's face of the UDP media relay, which runs in a thread of its own. Every call
// returns at once and is carried out there later, in the order of the calls.
class UdpDatagramProcessor : public QObject
{
    Q_OBJECT

public:
    explicit UdpDatagramProcessor(QObject* parent);
    // Stops the relay thread and waits for it.
    ~UdpDatagramProcessor() override;

    // (Re)binds the socket to the host read as an IP address and the port, sharing the address.
    void restartUdpListener(const HostPort& hostPort);
    void onUserSessionCreated(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    void onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId);
    void onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId, const UserIntercomSummary& summary);
    void onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId, bool isVoiceEchoEnabled);
    void onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId, const QByteArray& udpCryptKey);
    void onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations);

signals:
    // On the main thread: the socket could not be bound, and the process is to end with this
    // status.
    void exitRequested(int exitCode);

private:
    udp_datagram_processor_impl::UdpDatagramProcessorThread* m_udpDatagramProcessorThread;
};
