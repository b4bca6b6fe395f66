#include "PasswordHashTask.h"

#include "User.h"

#include <QThreadPool>
#include <openssl/crypto.h>

namespace network_message_processor_impl {

PasswordHashTask::PasswordHashTask(const QString& password)
    : m_password(password)
{
}

void PasswordHashTask::start()
{
    setAutoDelete(true);
    QThreadPool::globalInstance()->start(this);
}

void PasswordHashTask::runMonitored()
{
    const QString hash = User::passwordHash(m_password);
    // The pool thread gives its OpenSSL state back now, as LoginPasswordCheckTask does.
    OPENSSL_thread_stop();
    emit finished(hash);
}

}  // namespace network_message_processor_impl
