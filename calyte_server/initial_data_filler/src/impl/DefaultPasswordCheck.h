#pragma once

#include <QList>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CalyteServer;

namespace initial_data_filler_impl {

// Finds once at start which first-start accounts still have their built-in default passwords, by
// verifying each one's stored hash against its default on the global thread pool: three slow
// hashes a start, off the main thread, right whatever way a password was changed since (a client,
// the Web API, --change-password). Those accounts get the forced flag, and one warning line names
// them. A flag alone would not tell: administrators force password changes too, and databases
// filled before have none.
class DefaultPasswordCheck : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static void start(CalyteServer* server);

signals:
    void checked(const QList<qint64>& userIdsOnDefault);

protected:
    void run() override;

private:
    struct Account
    {
        qint64 userId;
        QString userName;
        QString passwordHash;
    };
    explicit DefaultPasswordCheck(const QList<Account>& accounts);
    static void onChecked(CalyteServer* server, const QList<qint64>& userIdsOnDefault);

    const QList<Account> m_accounts;
};

}  // namespace initial_data_filler_impl
