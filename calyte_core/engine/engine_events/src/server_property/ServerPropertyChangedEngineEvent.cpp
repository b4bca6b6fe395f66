/*
 * Builds the setting change event from copies of the new and the previous property and prints
 * both.
 */
#include "ServerPropertyChangedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The new property comes first; the types match, so a swapped call would compile.
ServerPropertyChangedEngineEvent::ServerPropertyChangedEngineEvent(const ServerProperty& serverProperty,
                                                                   const ServerProperty& oldServerProperty)
    : EngineEvent(EngineEventType::ServerPropertyChanged)
    , m_serverProperty(serverProperty)
    , m_oldServerProperty(oldServerProperty)
{
}

QString ServerPropertyChangedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_serverProperty"), m_serverProperty.toString());
    // Printed even when there was no earlier property, using the text of a null one.
    helper.append(QStringLiteral("m_oldServerProperty"), m_oldServerProperty.toString());
    return helper.toString();
}
