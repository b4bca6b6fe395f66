/*
 * Packs an error text into a one-item ArgList and reads it back. The event derives from
 * NetworkMessage directly, so it has no request id that could tie it to a request.
 */
#include "ServerErrorEvent.h"

#include "ArgReader.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace calyte_server_control_protocol {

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
    args.appendString(m_explanation);
    return args;
}

QString ServerErrorEvent::toString() const
{
    ToStringHelper helper = textHelper();
    helper.append(QStringLiteral("m_explanation"), m_explanation);
    return helper.toString();
}

ServerErrorEvent ServerErrorEvent::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const QString explanation = reader.nextString();
    // The null event marks a failed read. An event built with an empty explanation is not null, so
    // test isNull() and not the text.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerErrorEvent();
    }
    return ServerErrorEvent(explanation);
}

}  // namespace calyte_server_control_protocol
