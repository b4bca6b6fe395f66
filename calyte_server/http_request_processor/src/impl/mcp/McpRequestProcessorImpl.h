/*
 * Derives a QObject class from McpRequestProcessor and adds a constructor to it.
 */
#pragma once

#include "McpRequestProcessor.h"

namespace mcp_request_processor_impl {

class McpRequestProcessorImpl : public McpRequestProcessor
{
    Q_OBJECT

public:
    McpRequestProcessorImpl(CalyteServer* server, QObject* parent);
};

}  // namespace mcp_request_processor_impl
