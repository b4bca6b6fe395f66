/*
 * Lets callers obtain a control-server client knowing the abstract base alone: the factory builds
 * the concrete executor and hands it back as the base type.
 */
#include "CalyteServerControlExecutor.h"

#include "CalyteServerControlExecutorImpl.h"

CalyteServerControlExecutor::CalyteServerControlExecutor(QObject* parent)
    : QObject(parent)
{
}

CalyteServerControlExecutor* CalyteServerControlExecutor::createImpl(Engine* engine,
                                                                     const HostPort& controlServerHostPort,
                                                                     const HostPort& listeningHostPort,
                                                                     QObject* parent)
{
    // Both timings are left at their defaults: a ping every 30000 ms and reconnection steps of
    // 1000 ms.
    return new calyte_server_control_executor_impl::CalyteServerControlExecutorImpl(engine, controlServerHostPort,
                                                                                    listeningHostPort, parent);
}
