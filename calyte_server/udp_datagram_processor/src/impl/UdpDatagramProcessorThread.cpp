/*
 * Runs the relay in a thread of its own and passes calls from other threads into it. The public
 * operations all go through invoke(), which posts a closure to the implementation, and the event
 * loop in run() executes it between socket events. Shutdown uses the same queue, which is how it
 * comes after the calls already made.
 */
#include "UdpDatagramProcessorThread.h"

#include "HostPort.h"
#include "StringUtil.h"
#include "UdpDatagramProcessorImpl.h"
#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"

#include <openssl/crypto.h>

namespace udp_datagram_processor_impl {

// The implementation has no parent because Qt does not move an object with a parent to another
// thread. Calls made before run() reaches exec() stay queued until the loop starts.
UdpDatagramProcessorThread::UdpDatagramProcessorThread(QObject* parent)
    : QThread(parent)
    , m_udpDatagramProcessorImpl(new UdpDatagramProcessorImpl())
{
    setObjectName(StringUtil::fullClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO)));
    m_udpDatagramProcessorImpl->moveToThread(this);
    start(QThread::InheritPriority);
}

UdpDatagramProcessorThread::~UdpDatagramProcessorThread()
{
    // The exit is posted like any other call and so takes its place behind them; a direct exit(0)
    // could stop the loop with some still waiting. The wait that follows is needed because a
    // QThread must not be destroyed while running.
    QMetaObject::invokeMethod(m_udpDatagramProcessorImpl, [this] { exit(0); }, Qt::QueuedConnection);
    wait();
}

void UdpDatagramProcessorThread::run()
{
    exec();
    delete m_udpDatagramProcessorImpl;
    // The cipher's per-thread state goes before wait() returns, not in the thread's exit
    // handlers, which may still run when the process ends.
    OPENSSL_thread_stop();
}

// From another thread the call is queued; from the relay's own thread Qt::AutoConnection runs it
// at once, ahead of anything queued. The implementation is the context object, so calls still
// pending when it is deleted are discarded.
template <typename Call>
void UdpDatagramProcessorThread::invoke(Call call)
{
    UdpDatagramProcessorImpl* impl = m_udpDatagramProcessorImpl;
    QMetaObject::invokeMethod(impl, [impl, call] { call(impl); }, Qt::AutoConnection);
}

void UdpDatagramProcessorThread::restartUdpListener(const HostPort& hostPort)
{
    // Arguments are captured by value here and below, since the caller's objects behind the
    // references may be gone when the closure runs.
    invoke([hostPort](UdpDatagramProcessorImpl* impl) { impl->restartUdpListener(hostPort); });
}

void UdpDatagramProcessorThread::onUserSessionCreated(qint64 userId, const QByteArray& userSessionId,
                                                      const QByteArray& userSessionIdHash)
{
    invoke([userId, userSessionId, userSessionIdHash](UdpDatagramProcessorImpl* impl) {
        impl->onUserSessionCreated(userId, userSessionId, userSessionIdHash);
    });
}

void UdpDatagramProcessorThread::onUserSessionIsAboutToBeDestroyed(const QByteArray& userSessionId)
{
    invoke([userSessionId](UdpDatagramProcessorImpl* impl) { impl->onUserSessionIsAboutToBeDestroyed(userSessionId); });
}

void UdpDatagramProcessorThread::onUserSessionUserIntercomSummaryChanged(const QByteArray& userSessionId,
                                                                         const UserIntercomSummary& summary)
{
    invoke([userSessionId, summary](UdpDatagramProcessorImpl* impl) {
        impl->onUserSessionUserIntercomSummaryChanged(userSessionId, summary);
    });
}

void UdpDatagramProcessorThread::onUserSessionIsVoiceEchoEnabledChanged(const QByteArray& userSessionId,
                                                                        bool isVoiceEchoEnabled)
{
    invoke([userSessionId, isVoiceEchoEnabled](UdpDatagramProcessorImpl* impl) {
        impl->onUserSessionIsVoiceEchoEnabledChanged(userSessionId, isVoiceEchoEnabled);
    });
}

void UdpDatagramProcessorThread::onUserSessionUdpCryptKeyChanged(const QByteArray& userSessionId,
                                                                 const QByteArray& udpCryptKey)
{
    invoke([userSessionId, udpCryptKey](UdpDatagramProcessorImpl* impl) {
        impl->onUserSessionUdpCryptKeyChanged(userSessionId, udpCryptKey);
    });
}

void UdpDatagramProcessorThread::onUserToRoomRelationsChanged(const UserToRoomRelationSet& relations)
{
    invoke([relations](UdpDatagramProcessorImpl* impl) { impl->onUserToRoomRelationsChanged(relations); });
}

}  // namespace udp_datagram_processor_impl
