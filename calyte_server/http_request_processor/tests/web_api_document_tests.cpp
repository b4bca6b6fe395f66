#include "HttpRequestHandler.h"
#include "HttpRequestMethod.h"
#include "WebApiRouteTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

using namespace http_request_processor_impl;

namespace {

// A route as the document's headings write it: "PUT /api/v1/users/{userId}/password". A pattern's
// text segment is written as an id, its "?" as the dot clients send, and its trailing "*" is left
// out (the longer paths are told in the prose).
QString headingOf(const WebApiRoute& route)
{
    QString path = route.pattern;
    static const QRegularExpression textSegment(QStringLiteral("\\{(\\w+):text\\}"));
    path.replace(textSegment, QStringLiteral("{\\1}"));
    path.replace(QLatin1Char('?'), QLatin1Char('.'));
    if (path.endsWith(QLatin1Char('*')))
        path.chop(1);
    return HttpRequestMethod(route.method).name().toUpper() + QLatin1Char(' ') + path;
}

// The path a client sends for a heading's path: each "{id}" a number.
QString requestPathOf(const QString& headingPath)
{
    static const QRegularExpression id(QStringLiteral("\\{\\w+\\}"));
    return QString(headingPath).replace(id, QStringLiteral("7"));
}

// docs/web-api.md holds one "### METHOD /path" heading for every route of the table and for none
// else, so that neither can change without the other.
TEST(WebApiDocumentTest, EveryRouteHasItsSectionAndEverySectionItsRoute)
{
    QFile document(QStringLiteral(CALYTE_WEB_API_DOCUMENT_PATH));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly | QIODevice::Text)) << CALYTE_WEB_API_DOCUMENT_PATH;
    QMap<QString, int> documented;
    static const QRegularExpression routeHeading(QStringLiteral("\\A### ([A-Z]+) (/api/v1/\\S+)\\z"));
    for (const QString& line : QString::fromUtf8(document.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("### ")))
            continue;
        // Level-three headings are the route sections only, in the one form.
        const QRegularExpressionMatch match = routeHeading.match(line.trimmed());
        EXPECT_TRUE(match.hasMatch()) << "Not a route heading: " << line.toStdString();
        if (match.hasMatch())
            ++documented[match.captured(1) + QLatin1Char(' ') + match.captured(2)];
    }

    const std::vector<WebApiRoute> routes = WebApiRouteTable::webApiRoutes();
    const WebApiRouteTable table(WebApiRouteTable::webApiRoutes());
    QMap<QString, int> registered;
    for (const WebApiRoute& route : routes) {
        const QString heading = headingOf(route);
        ++registered[heading];
        EXPECT_EQ(documented.value(heading), 1) << "Route without its one section: " << heading.toStdString();
        // The heading's form reaches this very row.
        const QString path = heading.section(QLatin1Char(' '), 1);
        const RouteMatch match = table.find(route.method, requestPathOf(path));
        ASSERT_NE(match.route, nullptr) << heading.toStdString();
        EXPECT_EQ(match.route->pattern, route.pattern) << heading.toStdString();
    }
    for (auto it = documented.cbegin(); it != documented.cend(); ++it)
        EXPECT_TRUE(registered.contains(it.key())) << "Section without its route: " << it.key().toStdString();
    EXPECT_EQ(documented.size(), qsizetype(routes.size()));
}

}  // namespace
