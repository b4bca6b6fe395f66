#pragma once

#include "RequestHandler.h"

namespace network_message_processor_impl {

// The base of the handler of one request class: holds the copy of the request it was made from.
// Base is RequestHandler or one of its own bases of handlers (PasswordHashingRequestHandler).
template <typename Request, typename Base = RequestHandler>
class RequestHandlerOf : public Base
{
public:
    using RequestType = Request;

    explicit RequestHandlerOf(const Request& request)
        : m_request(request)
    {
    }

protected:
    const Request m_request;
};

// The maker of a row's handler (RequestRows.cpp). Declared there for each row and defined next to
// the handler class by CALYTE_REQUEST_HANDLER, so that a row naming a handler that does not serve
// its request fails to link.
template <typename Handler, typename Request>
RequestHandler* createRequestHandler(const Request& request);

#define CALYTE_REQUEST_HANDLER(Handler)                                                                          \
    template <>                                                                                                  \
    RequestHandler* createRequestHandler<Handler, Handler::RequestType>(const Handler::RequestType& request)    \
    {                                                                                                            \
        return new Handler(request);                                                                             \
    }

}  // namespace network_message_processor_impl
