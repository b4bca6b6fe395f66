#pragma once

#include "NetworkMessage.h"

namespace client_server_protocol {

// The server refuses or cannot handle what the client sent; the explanation is for the user.
class ServerErrorEvent : public NetworkMessage
{
public:
    // "Permission denied."
    static const ServerErrorEvent PermissionDenied;

    // The null event.
    ServerErrorEvent();
    explicit ServerErrorEvent(const QString& explanation);

    QString explanation() const { return m_explanation; }

    ArgList toArgs() const override;
    QString toString() const override;

    static ServerErrorEvent fromArgs(const ArgList& args);

private:
    QString m_explanation;
};

}  // namespace client_server_protocol
