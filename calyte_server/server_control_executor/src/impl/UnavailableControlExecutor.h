#pragma once

#include "CalyteServerControlExecutor.h"

namespace calyte_server_control_executor_impl {

// Stand-in for the control-server client until provisioning is built: start() only says that
// the link is not available.
class UnavailableControlExecutor : public CalyteServerControlExecutor
{
    Q_OBJECT

public:
    UnavailableControlExecutor(const HostPort& controlServerHostPort, QObject* parent);

    void start() override;

private:
    const HostPort m_controlServerHostPort;
};

}  // namespace calyte_server_control_executor_impl
