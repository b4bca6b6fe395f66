/*
 * Constructs the processor by passing its QObject parent to the base class.
 */
#include "McpRequestProcessorImpl.h"

namespace mcp_request_processor_impl {

McpRequestProcessorImpl::McpRequestProcessorImpl(CalyteServer*, QObject* parent)
    : McpRequestProcessor(parent)
{
}

}  // namespace mcp_request_processor_impl
