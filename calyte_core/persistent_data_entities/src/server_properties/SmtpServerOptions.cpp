/*
 * Keeps the mail settings as eight ArgList items, written and read in one fixed order, and decides
 * whether they suffice for sending. Reading checks only that the items can be read, not that the
 * host or address makes sense; that is left to isValidForEmailing, so a non-null record may still
 * be unusable for e-mail.
 */
#include "SmtpServerOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "EmailAddressInputValidator.h"
#include "HostNameInputValidator.h"
#include "PasswordInputValidator.h"
#include "PortNumberInputValidator.h"
#include "StringUtil.h"
#include "ToStringHelper.h"
#include "UserNameInputValidator.h"

#include <QDebug>

SmtpServerOptions::SmtpServerOptions(const QString& smtpServerHost, quint16 smtpServerPort,
                                     const QString& userName, const QString& password,
                                     const QString& senderEmail, const QString& senderDisplayName,
                                     bool useSmtpsProtocol,
                                     bool isUnencryptedSmtpConnectionAllowed)
    : m_isNull(false)
    , m_smtpServerHost(smtpServerHost)
    , m_smtpServerPort(smtpServerPort)
    , m_userName(userName)
    , m_password(password)
    , m_senderEmail(senderEmail)
    , m_senderDisplayName(senderDisplayName)
    , m_useSmtpsProtocol(useSmtpsProtocol)
    , m_isUnencryptedSmtpConnectionAllowed(isUnencryptedSmtpConnectionAllowed)
{
}

const SmtpServerOptions& SmtpServerOptions::defaultValue()
{
    // Non-null, unlike a default-constructed record, whose port is 0. The two closing Bools are
    // useSmtpsProtocol and isUnencryptedSmtpConnectionAllowed.
    static const SmtpServerOptions options(QString(), 587, QString(), QString(), QString(),
                                           QString(), false, false);
    return options;
}

bool SmtpServerOptions::isValidForEmailing() const
{
    // Stops at the first part that fails. The port goes in as text, 587 as "587", and the password
    // is checked in LengthOnly mode. The sender's display name and the two connection switches
    // have no say in the result.
    return HostNameInputValidator().validate(m_smtpServerHost).isValid()
        && PortNumberInputValidator().validate(QString::number(m_smtpServerPort)).isValid()
        && UserNameInputValidator().validate(m_userName).isValid()
        && PasswordInputValidator(PasswordInputValidator::LengthOnly).validate(m_password).isValid()
        && EmailAddressInputValidator().validate(m_senderEmail).isValid();
}

QByteArray SmtpServerOptions::toByteArray() const
{
    ArgList args;
    // Items carry no names, so a new one placed anywhere but at the end would shift those behind
    // it for data already stored.
    args.appendString(m_smtpServerHost);
    args.appendUInt16(m_smtpServerPort);
    args.appendString(m_userName);
    args.appendString(m_password);
    args.appendString(m_senderEmail);
    args.appendString(m_senderDisplayName);
    args.appendBool(m_useSmtpsProtocol);
    args.appendBool(m_isUnencryptedSmtpConnectionAllowed);
    return args.data();
}

SmtpServerOptions SmtpServerOptions::fromByteArray(const QByteArray& data)
{
    // Same order as toByteArray. The null flag is not stored, so a null record written out returns
    // as a non-null one with port 0.
    ArgReader reader(data);
    const QString smtpServerHost = reader.nextString();
    const quint16 smtpServerPort = reader.nextUInt16();
    const QString userName = reader.nextString();
    const QString password = reader.nextString();
    const QString senderEmail = reader.nextString();
    const QString senderDisplayName = reader.nextString();
    const bool useSmtpsProtocol = reader.nextBool();
    const bool isUnencryptedSmtpConnectionAllowed = reader.nextBool();
    // One check covers the eight reads; nothing read before a failure is kept.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return SmtpServerOptions();
    }
    return SmtpServerOptions(smtpServerHost, smtpServerPort, userName, password, senderEmail,
                             senderDisplayName, useSmtpsProtocol,
                             isUnencryptedSmtpConnectionAllowed);
}

QString SmtpServerOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_smtpServerHost"), m_smtpServerHost);
    helper.append(QStringLiteral("m_smtpServerPort"), QString::number(m_smtpServerPort));
    // The password, the next member in order, is skipped; keep it so when this list changes.
    helper.append(QStringLiteral("m_userName"), m_userName);
    helper.append(QStringLiteral("m_senderEmail"), m_senderEmail);
    helper.append(QStringLiteral("m_senderDisplayName"), m_senderDisplayName);
    helper.append(QStringLiteral("m_useSmtpsProtocol"), m_useSmtpsProtocol);
    helper.append(QStringLiteral("m_isUnencryptedSmtpConnectionAllowed"),
                  m_isUnencryptedSmtpConnectionAllowed);
    return helper.toString();
}
