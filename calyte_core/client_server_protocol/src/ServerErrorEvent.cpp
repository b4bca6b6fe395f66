/*
 * Carries one explanation as a one-element argument list: toArgs() writes the text at index 0 and
 * fromArgs() reads it from there, giving a null event when that fails.
 */
#include "ServerErrorEvent.h"

#include "DecodingLog.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace client_server_protocol {

// Initialised at run time, so static initialisers in other source files must not use it: their
// order against this one is not fixed.
const ServerErrorEvent ServerErrorEvent::PermissionDenied(QStringLiteral("Permission denied."));

ServerErrorEvent::ServerErrorEvent()
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, true)
{
}

ServerErrorEvent::ServerErrorEvent(const QString& explanation)
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, false)
    , m_explanation(explanation)
{
}

ArgList ServerErrorEvent::toArgs() const
{
    ArgList args;
    // The null flag is not written, so a receiver cannot tell a null event from one with an empty
    // explanation.
    args.appendString(m_explanation);
    return args;
}

QString ServerErrorEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("m_explanation"), m_explanation);
    return helper.toString();
}

ServerErrorEvent ServerErrorEvent::fromArgs(const ArgList& args)
{
    QString explanation;
    if (!args.getString(0, &explanation)) {
        if (DecodingLog::allowsWrongArgs())
            qCritical() << "Wrong args:" << args.toString();
        return ServerErrorEvent();
    }
    return ServerErrorEvent(explanation);
}

}  // namespace client_server_protocol
