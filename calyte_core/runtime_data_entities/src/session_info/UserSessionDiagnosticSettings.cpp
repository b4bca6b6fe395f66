/*
 * Turns three echo switches into a byte array and back. The values carry no names in the code
 * here, so writer and reader agree by order alone: voice, screen sharing, video. Reading ends
 * either in a complete non-null object or in the null value.
 */
#include "UserSessionDiagnosticSettings.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// Gives a non-null object even when all three switches are off.
UserSessionDiagnosticSettings::UserSessionDiagnosticSettings(bool isVoiceEchoEnabled,
                                                             bool isScreenSharingEchoEnabled,
                                                             bool isVideoEchoEnabled)
    : m_isNull(false)
    , m_isVoiceEchoEnabled(isVoiceEchoEnabled)
    , m_isScreenSharingEchoEnabled(isScreenSharingEchoEnabled)
    , m_isVideoEchoEnabled(isVideoEchoEnabled)
{
}

// A null object is written as three false values and so reads back as non-null with everything
// off, which does not compare equal to it.
QByteArray UserSessionDiagnosticSettings::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isVoiceEchoEnabled);
    args.appendBool(m_isScreenSharingEchoEnabled);
    args.appendBool(m_isVideoEchoEnabled);
    return args.data();
}

UserSessionDiagnosticSettings UserSessionDiagnosticSettings::fromByteArray(const QByteArray& data)
{
    ArgReader reader(data);
    const bool isVoiceEchoEnabled = reader.nextBool();
    const bool isScreenSharingEchoEnabled = reader.nextBool();
    // Asks for the third value only if there is one; a blob with just true, false gives voice on
    // and the other two off. A further switch would have to go after this one and be optional in
    // the same way.
    const bool isVideoEchoEnabled = reader.hasNext() ? reader.nextBool() : false;
    // Tested before the values are used, so a failed read never yields partly filled settings.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UserSessionDiagnosticSettings();
    }
    return UserSessionDiagnosticSettings(isVoiceEchoEnabled, isScreenSharingEchoEnabled,
                                         isVideoEchoEnabled);
}

QString UserSessionDiagnosticSettings::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_isVoiceEchoEnabled"), m_isVoiceEchoEnabled);
    helper.append(QStringLiteral("m_isScreenSharingEchoEnabled"), m_isScreenSharingEchoEnabled);
    helper.append(QStringLiteral("m_isVideoEchoEnabled"), m_isVideoEchoEnabled);
    return helper.toString();
}

bool UserSessionDiagnosticSettings::operator==(const UserSessionDiagnosticSettings& other) const
{
    return m_isNull == other.m_isNull && m_isVoiceEchoEnabled == other.m_isVoiceEchoEnabled
           && m_isScreenSharingEchoEnabled == other.m_isScreenSharingEchoEnabled
           && m_isVideoEchoEnabled == other.m_isVideoEchoEnabled;
}
