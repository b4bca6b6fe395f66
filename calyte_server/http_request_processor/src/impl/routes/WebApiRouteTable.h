#pragma once

#include "HttpRequestMethod.h"
#include "RoutePattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace http_request_processor_impl {

class HttpRequestHandler;

enum class RouteAuthentication { Required, NotRequired };
// While the Web API is switched off a route's request is aborted unanswered, or still served
// (for the browser client).
enum class WhenWebApiOff { Aborted, Served };

// One row of the Web API: what it takes and who serves it.
struct WebApiRoute
{
    HttpRequestMethod::Value method;
    QString pattern;
    RouteAuthentication authentication;
    WhenWebApiOff whenWebApiOff;
    std::shared_ptr<HttpRequestHandler> handler;
};

// The route of a request and what its path gave.
struct RouteMatch
{
    const WebApiRoute* route = nullptr;
    RouteArgs args;
    // Set when an id of the path does not fit 64 bits: the route answers without its handler.
    QString outOfRangeId;
};

// The routes by method and index key (RoutePattern::indexKeyOf): a path is tried only against
// the few rows that can match it, in table order.
class WebApiRouteTable
{
public:
    // The Web API's rows, in match order (WebApiRoutes.cpp).
    static std::vector<WebApiRoute> webApiRoutes();

    explicit WebApiRouteTable(std::vector<WebApiRoute> routes);

    // A row after those there are. A pattern that cannot be read is logged and its row matches
    // nothing.
    void append(WebApiRoute route);
    // The first row, in table order, whose method and pattern match; no route when none does.
    RouteMatch find(HttpRequestMethod::Value method, const QString& path) const;

private:
    struct Row
    {
        WebApiRoute route;
        RoutePattern pattern;
    };
    using Key = QPair<int, QString>;

    // Rows never move: a request holds its row while it runs.
    std::deque<Row> m_rows;
    QHash<Key, QList<int>> m_rowsByKey;
    // Per method, the rows without one index key.
    QHash<int, QList<int>> m_unkeyedRows;
};

}  // namespace http_request_processor_impl
