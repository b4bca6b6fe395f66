/*
 * Keeps the pending codes in a list that loses its expired entries on each timer tick and before
 * each insert. Creation and expiry read the same replaceable clock, so both follow a clock put in
 * by a test. Callers get copies of the entries, which stay valid when the list changes.
 */
#include "EmailAddressVerificationDataPool.h"

#include "CalyteServer.h"
#include "GreenTimer.h"

#include <QDateTime>

namespace network_message_processor_impl {

namespace {

// The object name is the key by which instance() finds the pool again, so the constructor must set
// this same name.
QString poolObjectName()
{
    return QString::fromLatin1(EmailAddressVerificationDataPool::staticMetaObject.className());
}

}  // namespace

EmailAddressVerificationDataPool::EmailAddressVerificationDataPool(QObject* parent)
    : QObject(parent)
    , m_currentUtcMillis([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_serviceTimer(new GreenTimer(this))
{
    setObjectName(poolObjectName());
    connect(m_serviceTimer, &GreenTimer::timeout, this, &EmailAddressVerificationDataPool::service);
    m_serviceTimer->setInterval(ServiceIntervalMillis);
    m_serviceTimer->start();
}

EmailAddressVerificationDataPool* EmailAddressVerificationDataPool::instance(CalyteServer* server)
{
    auto* pool = server->findChild<EmailAddressVerificationDataPool*>(poolObjectName(), Qt::FindDirectChildrenOnly);
    if (pool == nullptr)
        pool = new EmailAddressVerificationDataPool(server);
    return pool;
}

EmailAddressVerificationData EmailAddressVerificationDataPool::insert(const QString& userName,
                                                                      const QString& emailAddress)
{
    service();
    // Either match is enough. With ann/A and bob/B pending, inserting ann/B removes both and
    // leaves one entry.
    m_entries.removeIf([&](const EmailAddressVerificationData& entry) {
        return entry.userName() == userName || entry.emailAddress() == emailAddress;
    });
    m_entries.append(EmailAddressVerificationData(userName, emailAddress, m_currentUtcMillis()));
    return m_entries.last();
}

EmailAddressVerificationData EmailAddressVerificationDataPool::findByUserName(const QString& userName) const
{
    for (const EmailAddressVerificationData& entry : m_entries) {
        if (entry.userName() == userName)
            return entry;
    }
    return EmailAddressVerificationData();
}

void EmailAddressVerificationDataPool::service()
{
    const qint64 now = m_currentUtcMillis();
    m_entries.removeIf([now](const EmailAddressVerificationData& entry) {
        // The bound is strict: an entry made at 1000 is still kept at 301000 and goes at 301001.
        return entry.createdUtcMillis() + LifetimeMillis < now;
    });
}

}  // namespace network_message_processor_impl
