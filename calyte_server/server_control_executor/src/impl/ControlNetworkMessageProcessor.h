#pragma once

#include <QObject>

namespace calyte_server_control_protocol {
class NetworkMessage;
}

namespace calyte_server_control_executor_impl {

class CalyteServerControlExecutorImpl;

// Hands each message of the control server to the handler of its type; a child of the
// executor, called synchronously by its incomingMessage signal.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    explicit NetworkMessageProcessor(CalyteServerControlExecutorImpl* executor);

    void onNetworkMessage(const calyte_server_control_protocol::NetworkMessage& message);

private:
    CalyteServerControlExecutorImpl* const m_executor;
};

}  // namespace calyte_server_control_executor_impl
