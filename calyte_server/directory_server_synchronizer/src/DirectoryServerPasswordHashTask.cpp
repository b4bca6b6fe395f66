/*
 * Makes password hashes on the global thread pool and hands them back in one signal. The factories
 * set just the inputs of their own case and leave the others false, zero or empty, so one run can
 * go through the typed, listed and random passwords in turn and skip what was not asked for.
 * start() queues the object, runMonitored() works on the pool thread, and hashOf() is the one step
 * that makes a fresh hash.
 */
#include "DirectoryServerPasswordHashTask.h"

#include "RandomUtil.h"
#include "User.h"

#include <QThreadPool>
#include <openssl/crypto.h>

namespace {

std::function<void()>& beforeHashHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

DirectoryServerPasswordHashTask::DirectoryServerPasswordHashTask(bool isTypedPassword, int randomCount,
                                                                 const QString& typedPassword,
                                                                 const QString& storedHash,
                                                                 const QStringList& passwords)
    : m_isTypedPassword(isTypedPassword)
    , m_randomCount(randomCount)
    , m_typedPassword(typedPassword)
    , m_storedHash(storedHash)
    , m_passwords(passwords)
{
}

DirectoryServerPasswordHashTask* DirectoryServerPasswordHashTask::forRandomPasswords(int count)
{
    return new DirectoryServerPasswordHashTask(false, count, QString(), QString());
}

DirectoryServerPasswordHashTask* DirectoryServerPasswordHashTask::forTypedPassword(const QString& typedPassword,
                                                                                   const QString& storedHash)
{
    return new DirectoryServerPasswordHashTask(true, 0, typedPassword, storedHash);
}

DirectoryServerPasswordHashTask* DirectoryServerPasswordHashTask::forPasswords(const QStringList& passwords)
{
    return new DirectoryServerPasswordHashTask(false, 0, QString(), QString(), passwords);
}

qint64 DirectoryServerPasswordHashTask::start()
{
    // Read before the task is queued: the pool may run and delete the object before start()
    // returns, so no member may be touched after that.
    const qint64 id = smartRunnableId();
    setAutoDelete(true);
    QThreadPool::globalInstance()->start(this);
    return id;
}

void DirectoryServerPasswordHashTask::setBeforeHashHookForTests(const std::function<void()>& hook)
{
    beforeHashHook() = hook;
}

QString DirectoryServerPasswordHashTask::hashOf(const QString& password)
{
    // The hook is an empty std::function until a test sets it, and calling an empty one would
    // throw.
    if (beforeHashHook())
        beforeHashHook()();
    return User::passwordHash(password);
}

void DirectoryServerPasswordHashTask::runMonitored()
{
    QStringList hashes;
    if (m_isTypedPassword) {
        hashes.append(User::verifyPassword(m_typedPassword, m_storedHash) ? m_storedHash
                                                                          : hashOf(m_typedPassword));
    }
    for (const QString& password : m_passwords) {
        if (isInterruptionRequested())
            break;
        hashes.append(hashOf(password));
    }
    for (int i = 0; i < m_randomCount; ++i) {
        if (isInterruptionRequested())
            break;
        // 16 random bytes as 32 upper-case hex digits.
        hashes.append(hashOf(QString::fromLatin1(RandomUtil::randomByteArray(16).toHex().toUpper())));
    }
    // The pool thread gives its OpenSSL state back now: at process exit, OpenSSL's own clean-up
    // may run before the idle pool threads end and would leave that state behind.
    OPENSSL_thread_stop();
    // A loop cut short leaves too few hashes, and this check keeps them from the receiver. An
    // interruption that comes after it is too late to stop the signal.
    if (!isInterruptionRequested())
        emit finished(hashes);
}
