#pragma once

#include <QByteArray>
#include <QThread>
#include <QtGlobal>

class HostPort;
class UserIntercomSummary;
class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {

class UdpDatagramProcessorImpl;

// The relay's thread: a plain event loop in which its implementation lives. Each operation
// queues a call with copies of its arguments, so the calls run there in the order made.
class UdpDatagramProcessorThread : public QThread
{
    Q_OBJECT

public:
    // Creates the implementation, moves it here and starts the thread.
    explicit UdpDatagramProcessorThread(QObject* parent);
    // Lets the calls already queued run, ends the loop and waits for it; the implementation is
    // deleted in the thread itself, so that its socket goes where it was used.
    ~UdpDatagramProcessorThread() override;

    UdpDatagramProcessorImpl* udpDatagramProcessorImpl() const { return m_udpDatagramProcessorImpl; }

    void restartUdpListener(const HostPort& hostPort);
    void onUserSessionCreated(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    void onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId);
    void onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId, const UserIntercomSummary& summary);
    void onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId, bool isVoiceEchoEnabled);
    void onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId, const QByteArray& udpCryptKey);
    void onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations);

protected:
    void run() override;

private:
    template <typename Call>
    void invoke(Call call);

    UdpDatagramProcessorImpl* m_udpDatagramProcessorImpl;
};

}  // namespace udp_datagram_processor_impl
