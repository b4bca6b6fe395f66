/*
 * Ties a random code to the user name and the address it was made for. The code is drawn once, in
 * the constructor, and there is no setter, so a fresh code means a new record.
 */
#include "EmailAddressVerificationData.h"

#include "RandomUtil.h"
#include "ToStringHelper.h"

namespace network_message_processor_impl {

// The upper case is part of the code, as matches() compares letter case: the byte 0x0a is written
// as 0A.
EmailAddressVerificationData::EmailAddressVerificationData(const QString& userName, const QString& emailAddress,
                                                           qint64 createdUtcMillis)
    : m_isNull(false)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
    , m_verificationCode(QString::fromLatin1(RandomUtil::randomByteArray(8).toHex().toUpper()))
    , m_createdUtcMillis(createdUtcMillis)
{
}

bool EmailAddressVerificationData::matches(const QString& userName, const QString& emailAddress,
                                           const QString& verificationCode) const
{
    // A null record holds empty strings, so without the first test three empty arguments would
    // match it.
    return !m_isNull && m_userName == userName && m_emailAddress == emailAddress
        && m_verificationCode == verificationCode;
}

QString EmailAddressVerificationData::toString() const
{
    ToStringHelper helper(QStringLiteral("EmailAddressVerificationData"));
    helper.append(QStringLiteral("isNull"), m_isNull);
    helper.append(QStringLiteral("userName"), m_userName);
    helper.append(QStringLiteral("emailAddress"), m_emailAddress);
    // The length stands in for the code, so that printed text does not disclose it.
    helper.append(QStringLiteral("verificationCode.size"), QString::number(m_verificationCode.size()));
    helper.append(QStringLiteral("createdUtcMillis"), QString::number(m_createdUtcMillis));
    return helper.toString();
}

}  // namespace network_message_processor_impl
