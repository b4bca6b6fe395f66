#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// An error that the control server reports.
class ServerErrorEvent : public NetworkMessage
{
public:
    // The null event.
    ServerErrorEvent();
    explicit ServerErrorEvent(const QString& explanation);

    const QString& explanation() const { return m_explanation; }

    ArgList toArgs() const override;
    QString toString() const override;

    static ServerErrorEvent fromArgs(const ArgList& args);

private:
    QString m_explanation;
};

}  // namespace calyte_server_control_protocol
