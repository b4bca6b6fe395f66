#pragma once

#include "NetworkMessage.h"

namespace calyte_server_control_protocol {

// The control server asks for the server's basic facts (ServerInitialInfoResponse).
class ServerInitialInfoRequest : public Request
{
public:
    // The null request.
    ServerInitialInfoRequest();
    explicit ServerInitialInfoRequest(qint32 requestId);

    ArgList toArgs() const override;
    QString toString() const override;

    static ServerInitialInfoRequest fromArgs(const ArgList& args);
};

}  // namespace calyte_server_control_protocol
