/*
 * Creates the implementation behind the abstract class, so that callers need not include the
 * implementation's header.
 */
#include "HttpRequestProcessor.h"

#include "HttpRequestProcessorImpl.h"

HttpRequestProcessor* HttpRequestProcessor::createImpl(CalyteServer* server, NetworkMessageProcessor* processor,
                                                       const QString& webRootDir, QObject* parent)
{
    return new http_request_processor_impl::HttpRequestProcessorImpl(server, processor, webRootDir, parent);
}
