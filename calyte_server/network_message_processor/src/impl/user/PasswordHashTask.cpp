/*
 * Hashes one password on a pool thread and reports it by a signal. Connect before start(), and do
 * not touch the task after it, since the pool may already have run and deleted it.
 */
#include "PasswordHashTask.h"

#include "User.h"

#include <QThreadPool>
#include <openssl/crypto.h>

namespace network_message_processor_impl {

namespace {

// One hook shared by all tasks, made on first use and read without a lock.
std::function<void()>& beforeHashHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

PasswordHashTask::PasswordHashTask(const QString& password)
    : m_password(password)
{
}

void PasswordHashTask::start()
{
    setAutoDelete(true);
    QThreadPool::globalInstance()->start(this);
}

void PasswordHashTask::setBeforeHashHookForTests(const std::function<void()>& hook)
{
    beforeHashHook() = hook;
}

void PasswordHashTask::runMonitored()
{
    if (beforeHashHook())
        beforeHashHook()();
    const QString hash = User::passwordHash(m_password);
    // The pool thread gives its OpenSSL state back now, as LoginPasswordCheckTask does.
    OPENSSL_thread_stop();
    emit finished(hash);
}

}  // namespace network_message_processor_impl
