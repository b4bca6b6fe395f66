/*
 * Passes calls from the main thread on to the relay's thread object, arguments unchanged, and
 * brings one signal back the other way. The object made in the constructor serves until the
 * destructor, and the only state here is the pointer to it. Calls about one session name it by
 * userSessionId, while the listener and room relation calls concern the relay as a whole.
 */
#include "UdpDatagramProcessor.h"

#include "UdpDatagramProcessorImpl.h"
#include "UdpDatagramProcessorThread.h"

using udp_datagram_processor_impl::UdpDatagramProcessorImpl;
using udp_datagram_processor_impl::UdpDatagramProcessorThread;

// The connect needs the implementation to exist as soon as the thread object is constructed. The
// connection type is chosen at each emit by comparing the emitting thread with this object's, so
// delivery needs a running event loop here.
UdpDatagramProcessor::UdpDatagramProcessor(QObject* parent)
    : QObject(parent)
    , m_udpDatagramProcessorThread(new UdpDatagramProcessorThread(parent))
{
    // Queued: the implementation emits in the relay thread.
    connect(m_udpDatagramProcessorThread->udpDatagramProcessorImpl(), &UdpDatagramProcessorImpl::exitRequested, this,
            &UdpDatagramProcessor::exitRequested);
}

UdpDatagramProcessor::~UdpDatagramProcessor()
{
    // Deleted before the QObject base goes, so this object can still be a receiver meanwhile. An
    // exitRequested still queued at that point is dropped with this object and never delivered.
    delete m_udpDatagramProcessorThread;
}

void UdpDatagramProcessor::restartUdpListener(const HostPort& hostPort)
{
    m_udpDatagramProcessorThread->restartUdpListener(hostPort);
}

void UdpDatagramProcessor::onUserSessionCreated(qint64 userId, const QByteArray& userSessionId,
                                                const QByteArray& userSessionIdHash)
{
    m_udpDatagramProcessorThread->onUserSessionCreated(userId, userSessionId, userSessionIdHash);
}

void UdpDatagramProcessor::onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId)
{
    m_udpDatagramProcessorThread->onUserSessionIsAboutToBeDestroyed(userSessionId);
}

void UdpDatagramProcessor::onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId,
                                                                   const UserIntercomSummary& summary)
{
    m_udpDatagramProcessorThread->onUserSessionUserIntercomSummaryChanged(userSessionId, summary);
}

void UdpDatagramProcessor::onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId,
                                                                  bool isVoiceEchoEnabled)
{
    m_udpDatagramProcessorThread->onUserSessionIsVoiceEchoEnabledChanged(userSessionId, isVoiceEchoEnabled);
}

void UdpDatagramProcessor::onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId,
                                                           const QByteArray& udpCryptKey)
{
    m_udpDatagramProcessorThread->onUserSessionUdpCryptKeyChanged(userSessionId, udpCryptKey);
}

void UdpDatagramProcessor::onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations)
{
    m_udpDatagramProcessorThread->onUserToRoomRelationsChanged(relations);
}
