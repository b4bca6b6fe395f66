#pragma once

#include "SmartRunnable.h"

#include <QObject>
#include <QString>
#include <functional>

namespace network_message_processor_impl {

// Makes the stored form of a new password on the global thread pool: the salted slow hash takes
// tens of milliseconds, which the main thread must spend serving other clients. finished() is
// emitted from the pool thread; connect to it with a receiver on the main thread.
class PasswordHashTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    explicit PasswordHashTask(const QString& password);

    // Hands the task to the global thread pool, which deletes it after its run.
    void start();

    // Tests only: runs on the pool thread right before each hash. Set while no hash runs.
    static void setBeforeHashHookForTests(const std::function<void()>& hook);

signals:
    void finished(const QString& passwordHash);

protected:
    void runMonitored() override;

private:
    const QString m_password;
};

}  // namespace network_message_processor_impl
