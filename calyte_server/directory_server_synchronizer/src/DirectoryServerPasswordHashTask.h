#pragma once

#include "SmartRunnable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Password hashes of directory and local accounts, made on the global thread pool: a salted slow
// hash takes tens of milliseconds, which a synchronisation or an import of many accounts, a
// registration or a password change must not spend on the main thread. finished() is emitted from
// the pool thread; connect to it with a receiver on the main thread.
class DirectoryServerPasswordHashTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    // The hashes of that many fresh random passwords that nobody learns.
    static DirectoryServerPasswordHashTask* forRandomPasswords(int count);
    // The stored hash when the typed password verifies against it, else a fresh hash of the
    // typed password: an unchanged password leaves the account unchanged.
    static DirectoryServerPasswordHashTask* forTypedPassword(const QString& typedPassword, const QString& storedHash);
    // A fresh hash of each of these passwords.
    static DirectoryServerPasswordHashTask* forPasswords(const QStringList& passwords);

    // Hands the task to the global thread pool, which deletes it after its run; returns its id
    // for SmartRunnable::requestInterruption.
    qint64 start();

    // Tests only: runs on the pool thread right before each hash is made. Set while no task runs.
    static void setBeforeHashHookForTests(const std::function<void()>& hook);

signals:
    // In the order asked for; not emitted for a task interrupted before its end.
    void finished(const QStringList& hashes);

protected:
    void runMonitored() override;

private:
    DirectoryServerPasswordHashTask(bool isTypedPassword, int randomCount, const QString& typedPassword,
                                    const QString& storedHash, const QStringList& passwords = QStringList());

    static QString hashOf(const QString& password);

    bool m_isTypedPassword;
    int m_randomCount;
    QString m_typedPassword;
    QString m_storedHash;
    QStringList m_passwords;
};
