#pragma once

#include "LoginRequest.h"
#include "LoginResponse.h"
#include "RequestHandlerOf.h"

class UserSession;

namespace network_message_processor_impl {

// A login: chooses the local or the directory routine on a later pass of the event loop, answers
// with its LoginResponse and, on a native connection, binds the connection to the session and
// hands the client the session's UDP key after the answer.
class LoginRequestHandler : public RequestHandlerOf<client_server_protocol::LoginRequest>
{
    // Known by its class name to the event filters of the Web API's tests.
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void doStartLoginRoutine();
    void onLoginRoutineDone(const client_server_protocol::LoginResponse& response, UserSession* session,
                            bool isSessionNew);
};

}  // namespace network_message_processor_impl
