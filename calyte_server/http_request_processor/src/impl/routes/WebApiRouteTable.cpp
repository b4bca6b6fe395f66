/*
 * Finds the route of a request by a hash lookup on method and path prefix, followed by pattern
 * matching on the rows found there. The hashes hold row numbers in ascending order, because append
 * numbers rows as they come; find depends on this to keep table order.
 */
#include "WebApiRouteTable.h"

#include <QDebug>

namespace http_request_processor_impl {

WebApiRouteTable::WebApiRouteTable(std::vector<WebApiRoute> routes)
{
    for (WebApiRoute& route : routes)
        append(std::move(route));
}

void WebApiRouteTable::append(WebApiRoute route)
{
    RoutePattern pattern(route.pattern);
    if (!pattern.isValid())
        qCritical().noquote() << "Route pattern cannot be read:" << route.pattern;
    const int index = int(m_rows.size());
    const QString key = pattern.indexKey();
    if (key.isNull())
        m_unkeyedRows[route.method].append(index);
    else
        m_rowsByKey[Key(route.method, key)].append(index);
    m_rows.push_back({std::move(route), std::move(pattern)});
}

RouteMatch WebApiRouteTable::find(HttpRequestMethod::Value method, const QString& path) const
{
    static const QList<int> none;
    const QList<int>& keyed = m_rowsByKey.value(Key(method, RoutePattern::indexKeyOf(path).toString()), none);
    const auto unkeyedIt = m_unkeyedRows.constFind(method);
    const QList<int>& unkeyed = unkeyedIt == m_unkeyedRows.cend() ? none : *unkeyedIt;
    RouteMatch found;
    // Both lists are in table order: merged, the first row that matches wins.
    qsizetype k = 0;
    qsizetype u = 0;
    while (k < keyed.size() || u < unkeyed.size()) {
        // Takes the smaller row number next: keyed rows 3 and 9 with unkeyed row 5 are tried as 3,
        // 5, 9.
        const bool takeKeyed = u == unkeyed.size() || (k < keyed.size() && keyed.at(k) < unkeyed.at(u));
        const Row& row = m_rows[size_t(takeKeyed ? keyed.at(k++) : unkeyed.at(u++))];
        // An id that is out of range ends the search as well, so later rows are not tried for that
        // path.
        if (row.pattern.match(path, &found.args, &found.outOfRangeId) != RoutePattern::Match::None) {
            found.route = &row.route;
            return found;
        }
    }
    return found;
}

}  // namespace http_request_processor_impl
