#pragma once

#include "RequestHandlerMatcher.h"

namespace http_request_processor_impl {

class CalyteHttpRequestContext;

// One route of the Web API: stateless, one instance in the processor's route list for the
// life of the process.
class HttpRequestHandler
{
public:
    virtual ~HttpRequestHandler() = default;

    // Built once, on first use.
    virtual const RequestHandlerMatcher& matcher() const = 0;
    // Called once the request's body is complete and its requester, where required, is known.
    virtual void onHttpRequest(CalyteHttpRequestContext* context) = 0;
    virtual bool isAuthenticationRequired() const { return true; }
    // False: also served for the browser client while the Web API is switched off.
    virtual bool isWebApiExclusiveUsage() const { return true; }
};

}  // namespace http_request_processor_impl
