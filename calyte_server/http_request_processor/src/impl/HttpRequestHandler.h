#pragma once

#include "RoutePath.h"

#include <QList>
#include <QString>

namespace http_request_processor_impl {

class CalyteHttpRequestContext;

// What serves the requests of a Web API route (its row in WebApiRoutes.cpp): stateless, one
// instance for the life of the process.
class HttpRequestHandler
{
public:
    virtual ~HttpRequestHandler() = default;

    // Called once the request's body is complete and its requester, where required, is known,
    // with the ids and texts its path gave.
    virtual void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args) = 0;
    // Answers, instead of onHttpRequest, a path whose id does not fit 64 bits: 400 "Cannot parse "
    // and the id's name. Nothing of the route runs.
    virtual void refuseIdOutOfRange(CalyteHttpRequestContext* context, const QString& idName) const;
    // The ids of its path the handler reads (RoutePath); each row's pattern names them all.
    virtual QList<RouteId> pathIds() const { return {}; }
};

}  // namespace http_request_processor_impl
