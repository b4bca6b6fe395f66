/*
 * Hands out the implementation while callers see only the abstract class.
 */
#include "McpRequestProcessor.h"

#include "McpRequestProcessorImpl.h"

McpRequestProcessor* McpRequestProcessor::createImpl(CalyteServer* server, QObject* parent)
{
    return new mcp_request_processor_impl::McpRequestProcessorImpl(server, parent);
}
