/*
 * Holds the three values that identify a Firebase project to a client. The comparison is written
 * in != and the header's == negates it, so a new field must be added to !=.
 */
#include "FirebaseOptions.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

FirebaseOptions::FirebaseOptions(const QString& projectId, const QString& applicationId,
                                 const QString& apiKey)
    : m_projectId(projectId)
    , m_applicationId(applicationId)
    , m_apiKey(apiKey)
{
}

QString FirebaseOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_projectId"), m_projectId);
    helper.append(QStringLiteral("m_applicationId"), m_applicationId);
    // With the length alone shown, unequal options can print the same text.
    helper.append(QStringLiteral("m_apiKey.size()"), QString::number(m_apiKey.size()));
    return helper.toString();
}

bool FirebaseOptions::operator!=(const FirebaseOptions& other) const
{
    return m_projectId != other.m_projectId || m_applicationId != other.m_applicationId
        || m_apiKey != other.m_apiKey;
}
