/*
 * Stores the two sign-up switches as two Bools and reads them back. The constructor that takes
 * values is private, so a filled record starts out either from defaultValue or from fromByteArray.
 */
#include "UserSelfRegistrationOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

UserSelfRegistrationOptions::UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled,
                                                         bool isEmailVerificationRequired)
    : m_isNull(false)
    , m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled)
    , m_isEmailVerificationRequired(isEmailVerificationRequired)
{
}

const UserSelfRegistrationOptions& UserSelfRegistrationOptions::defaultValue()
{
    // Filled with both switches off, so isNull() is what tells it from a null record.
    static const UserSelfRegistrationOptions options(false, false);
    return options;
}

QByteArray UserSelfRegistrationOptions::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isUserSelfRegistrationEnabled);
    args.appendBool(m_isEmailVerificationRequired);
    return args.data();
}

UserSelfRegistrationOptions UserSelfRegistrationOptions::fromByteArray(const QByteArray& data)
{
    ArgReader reader(data);
    // Read in the order written: true, false means registration is on without e-mail verification.
    const bool isUserSelfRegistrationEnabled = reader.nextBool();
    const bool isEmailVerificationRequired = reader.nextBool();
    // A list holding only the first Bool fails here, so the first switch is not kept on its own.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UserSelfRegistrationOptions();
    }
    return UserSelfRegistrationOptions(isUserSelfRegistrationEnabled, isEmailVerificationRequired);
}

QString UserSelfRegistrationOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_isUserSelfRegistrationEnabled"), m_isUserSelfRegistrationEnabled);
    helper.append(QStringLiteral("m_isEmailVerificationRequired"), m_isEmailVerificationRequired);
    return helper.toString();
}
