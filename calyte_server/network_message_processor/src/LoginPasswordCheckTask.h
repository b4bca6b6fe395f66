#pragma once

#include "SmartRunnable.h"

#include <QObject>
#include <QString>
#include <functional>

namespace network_message_processor_impl {

// One check of a typed password against a stored hash, on the global thread pool: the salted slow
// hash takes tens of milliseconds, which the main thread must spend serving other clients.
// finished() is emitted from the pool thread; connect to it with a receiver on the main thread.
class LoginPasswordCheckTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    LoginPasswordCheckTask(const QString& password, const QString& storedHash);

    // Hands the task to the global thread pool, which deletes it after its run.
    void start();

    // Tests only: runs on the pool thread right before each check. Set while no check runs.
    static void setBeforeCheckHookForTests(const std::function<void()>& hook);

signals:
    void finished(bool isPasswordValid);

protected:
    void runMonitored() override;

private:
    const QString m_password;
    const QString m_storedHash;
};

}  // namespace network_message_processor_impl
