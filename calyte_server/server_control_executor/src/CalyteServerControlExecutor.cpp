#include "CalyteServerControlExecutor.h"

#include "UnavailableControlExecutor.h"

CalyteServerControlExecutor::CalyteServerControlExecutor(QObject* parent)
    : QObject(parent)
{
}

CalyteServerControlExecutor* CalyteServerControlExecutor::createImpl(Engine* engine,
                                                                     const HostPort& controlServerHostPort,
                                                                     const HostPort& listeningHostPort,
                                                                     QObject* parent)
{
    Q_UNUSED(engine)
    Q_UNUSED(listeningHostPort)
    // Stand-in until the control messages are served over the connection.
    return new calyte_server_control_executor_impl::UnavailableControlExecutor(controlServerHostPort, parent);
}
