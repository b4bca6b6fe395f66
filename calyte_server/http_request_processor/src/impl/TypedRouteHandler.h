#pragma once

#include "CalyteHttpRequestContext.h"
#include "HttpToCalyteProtocolRequestHandler.h"
#include "JsonResponse.h"
#include "NativeResponse.h"
#include "RoutePath.h"

namespace http_request_processor_impl {

// A route handler that reads the ids Ids... of its path, and only those.
template <RouteId... Ids>
class PathRouteHandler : public HttpRequestHandler
{
public:
    using Path = RoutePath<Ids...>;

    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args) final
    {
        onRequest(context, Path(args));
    }
    QList<RouteId> pathIds() const final { return Path::ids(); }

protected:
    virtual void onRequest(CalyteHttpRequestContext* context, const Path& path) = 0;
};

// A route served by a native request handler whose answer is a NativeResponse (Response: any),
// reading the ids Ids... of its path and only those.
template <class NativeResponse, RouteId... Ids>
class NativeRouteHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    using Path = RoutePath<Ids...>;

    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const final
    {
        return createRequest(context, Path(args), error);
    }
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const final
    {
        if (const NativeResponse* typed = nativeResponseCast<NativeResponse>(response))
            onResponse(context, *typed);
        else
            unexpectedNativeResponse(*response).setTo(context->response());
    }
    QList<RouteId> pathIds() const final { return Path::ids(); }

protected:
    // As createCalyteRequest, with the path's ids.
    virtual client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                           JsonResponse* error) const = 0;
    // As onCalyteResponse: 200 with no member of its own unless the route says otherwise.
    virtual void onResponse(CalyteHttpRequestContext* context, const NativeResponse&) const
    {
        JsonResponse::noError().setTo(context->response());
    }
};

}  // namespace http_request_processor_impl
