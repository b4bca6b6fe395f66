#pragma once

#include <QString>
#include <QtGlobal>

namespace network_message_processor_impl {

// One pending e-mail verification: the code mailed for a user name and an address.
class EmailAddressVerificationData
{
public:
    // The null record: no entry.
    EmailAddressVerificationData() = default;
    // A fresh code of 8 random bytes as 16 upper-case hex digits, made now.
    EmailAddressVerificationData(const QString& userName, const QString& emailAddress, qint64 createdUtcMillis);

    bool isNull() const { return m_isNull; }
    const QString& userName() const { return m_userName; }
    const QString& emailAddress() const { return m_emailAddress; }
    const QString& verificationCode() const { return m_verificationCode; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }

    // Exactly these three, letter case included.
    bool matches(const QString& userName, const QString& emailAddress, const QString& verificationCode) const;

    // The code by its size only.
    QString toString() const;

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_emailAddress;
    QString m_verificationCode;
    qint64 m_createdUtcMillis = 0;
};

}  // namespace network_message_processor_impl
