#pragma once

// The handlers of the control server's messages, one stateless class each.

namespace calyte_server_control_protocol {
class CreateOrUpdateAdminAccountCommand;
class PingResponse;
class ServerErrorEvent;
class ServerInitialInfoRequest;
}

namespace calyte_server_control_executor_impl {

class CalyteServerControlExecutorImpl;

// Logs the control server's error text as a warning.
class ServerErrorEventHandler
{
public:
    static void handle(const calyte_server_control_protocol::ServerErrorEvent& event,
                       CalyteServerControlExecutorImpl* executor);
};

// A ping's answer needs nothing: the link stands.
class PingResponseHandler
{
public:
    static void handle(const calyte_server_control_protocol::PingResponse& response,
                       CalyteServerControlExecutorImpl* executor);
};

// Answers the process id, the working directory and the listening host and port.
class ServerInitialInfoRequestHandler
{
public:
    static void handle(const calyte_server_control_protocol::ServerInitialInfoRequest& request,
                       CalyteServerControlExecutorImpl* executor);
};

// Creates the named administrator, or replaces the password hash of the account when the
// command is newer than the stored record. The hash is stored as received.
class CreateOrUpdateAdminAccountCommandHandler
{
public:
    static void handle(const calyte_server_control_protocol::CreateOrUpdateAdminAccountCommand& command,
                       CalyteServerControlExecutorImpl* executor);
};

}  // namespace calyte_server_control_executor_impl
