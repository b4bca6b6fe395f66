#pragma once

#include "SmartRunnable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Password hashes of directory accounts, made on the global thread pool: a salted slow hash takes
// tens of milliseconds, which a synchronisation of many new accounts or a login must not spend on
// the main thread. finished() is emitted from the pool thread; connect to it with a receiver on
// the main thread.
class DirectoryServerPasswordHashTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    // The hashes of that many fresh random passwords that nobody learns.
    static DirectoryServerPasswordHashTask* forRandomPasswords(int count);
    // The stored hash when the typed password verifies against it, else a fresh hash of the
    // typed password: an unchanged password leaves the account unchanged.
    static DirectoryServerPasswordHashTask* forTypedPassword(const QString& typedPassword, const QString& storedHash);

    // Hands the task to the global thread pool, which deletes it after its run; returns its id
    // for SmartRunnable::requestInterruption.
    qint64 start();

signals:
    // In the order asked for; not emitted for a task interrupted before its end.
    void finished(const QStringList& hashes);

protected:
    void runMonitored() override;

private:
    DirectoryServerPasswordHashTask(bool isTypedPassword, int randomCount, const QString& typedPassword,
                                    const QString& storedHash);

    bool m_isTypedPassword;
    int m_randomCount;
    QString m_typedPassword;
    QString m_storedHash;
};
