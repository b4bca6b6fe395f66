/*
 * Fulfils the executor interface without any networking: the address given at construction is kept
 * just so that start() can name it in its warning.
 */
#include "UnavailableControlExecutor.h"

#include <QDebug>

namespace calyte_server_control_executor_impl {

UnavailableControlExecutor::UnavailableControlExecutor(const HostPort& controlServerHostPort, QObject* parent)
    : CalyteServerControlExecutor(parent)
    , m_controlServerHostPort(controlServerHostPort)
{
}

void UnavailableControlExecutor::start()
{
    qWarning() << "The control-server client is not available in this build; not connecting to"
               << m_controlServerHostPort.toHostPortString();
}

}  // namespace calyte_server_control_executor_impl
