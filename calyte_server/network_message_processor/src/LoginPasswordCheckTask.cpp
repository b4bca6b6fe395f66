#include "LoginPasswordCheckTask.h"

#include "User.h"

#include <QThreadPool>
#include <openssl/crypto.h>

namespace network_message_processor_impl {

namespace {

std::function<void()>& beforeCheckHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

LoginPasswordCheckTask::LoginPasswordCheckTask(const QString& password, const QString& storedHash)
    : m_password(password)
    , m_storedHash(storedHash)
{
}

void LoginPasswordCheckTask::start()
{
    setAutoDelete(true);
    QThreadPool::globalInstance()->start(this);
}

void LoginPasswordCheckTask::setBeforeCheckHookForTests(const std::function<void()>& hook)
{
    beforeCheckHook() = hook;
}

void LoginPasswordCheckTask::runMonitored()
{
    if (beforeCheckHook())
        beforeCheckHook()();
    const bool isPasswordValid = User::verifyPassword(m_password, m_storedHash);
    // The pool thread gives its OpenSSL state back now: at process exit, OpenSSL's own clean-up
    // may run before the idle pool threads end and would leave that state behind.
    OPENSSL_thread_stop();
    emit finished(isPasswordValid);
}

}  // namespace network_message_processor_impl
