#pragma once

#include "EmailAddressVerificationData.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class CalyteServer;
class GreenTimer;

namespace network_message_processor_impl {

// The pending e-mail verifications of one server, at most one per user name and one per address,
// in memory only. Main thread only.
class EmailAddressVerificationDataPool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 LifetimeMillis = 300000;
    static constexpr qint64 ServiceIntervalMillis = 1000;

    // The server's pool, made as its child on first use.
    static EmailAddressVerificationDataPool* instance(CalyteServer* server);

    // Replaces every entry of the user name or of the address by a new one with a fresh code.
    EmailAddressVerificationData insert(const QString& userName, const QString& emailAddress);
    // The entry of exactly this user name, expired or not; a null record when there is none.
    EmailAddressVerificationData findByUserName(const QString& userName) const;
    // Drops the expired entries.
    void service();

    // The UTC clock of creation and expiry; tests put in their own.
    void setClock(const std::function<qint64()>& currentUtcMillis) { m_currentUtcMillis = currentUtcMillis; }

private:
    explicit EmailAddressVerificationDataPool(QObject* parent);

    QList<EmailAddressVerificationData> m_entries;
    std::function<qint64()> m_currentUtcMillis;
    GreenTimer* m_serviceTimer;
};

}  // namespace network_message_processor_impl
