/*
 * Table-driven checks of the Web API's routing, from a single pattern up to the full table. The
 * first tests give match() one pattern and one path and read back ids, text and the name of an id
 * that is too large. The table tests ask find() for a method and a path and compare the pattern of
 * the row that comes back. The last test joins both layers: it builds a path from each row of
 * webApiRoutes() and checks that the ids the row's handler declares can be read from it. No server
 * is started and no request is served.
 */
#include "HttpRequestHandler.h"
#include "RoutePattern.h"
#include "WebApiRouteTable.h"

#include <QHash>
#include <gtest/gtest.h>

#include <limits>

using namespace http_request_processor_impl;

namespace {

// Most refused paths differ from the pattern in one trait: a trailing slash, a missing letter,
// other letter case, an empty id, a sign, or a digit outside ASCII (U+0664). Leading zeros are
// accepted, so "007" reads as 7.
TEST(RoutePatternTest, MatchesPathsOfItsForm)
{
    constexpr auto None = RoutePattern::Match::None;
    constexpr auto Matched = RoutePattern::Match::Matched;
    constexpr auto OutOfRange = RoutePattern::Match::IdOutOfRange;
    // This is 9223372036854775807, the largest id that fits. Together with the row for
    // 9223372036854775808, which is one more, it pins the limit from both sides.
    const QString maxId = QString::number(std::numeric_limits<qint64>::max());
    const struct
    {
        const char* pattern;
        QString path;
        RoutePattern::Match match;
        // Matched: the first id, or the text; out of range: the id's name.
        const char* name;
        // Read only in Matched rows that have a name and a null text; in the other rows the 0 is a
        // filler.
        qint64 id;
        // Null marks a row that checks an id. A non-null value makes the loop ask args.text()
        // instead of args.id().
        QString text;
    } cases[] = {
        {"/api/v1/rooms", "/api/v1/rooms", Matched, nullptr, 0, {}},
        {"/api/v1/rooms", "/api/v1/rooms/", None, nullptr, 0, {}},
        {"/api/v1/rooms", "/api/v1/room", None, nullptr, 0, {}},
        {"/api/v1/rooms", "/API/v1/rooms", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/42/messages", Matched, "roomId", 42, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/007/messages", Matched, "roomId", 7, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/" + maxId + "/messages", Matched, "roomId",
         std::numeric_limits<qint64>::max(), {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms//messages", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/4x/messages", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/-4/messages", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/+4/messages", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/\u0664/messages", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/4/messages/", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/9223372036854775808/messages", OutOfRange, "roomId", 0, {}},
        // Out of range only where the rest of the path has the form too.
        {"/api/v1/rooms/{roomId}/messages", "/api/v1/rooms/99999999999999999999/message", None, nullptr, 0, {}},
        {"/api/v1/rooms/{roomId}/messages/{textMessageId}/content", "/api/v1/rooms/99999999999999999999/messages/5/content",
         OutOfRange, "roomId", 0, {}},
        {"/api/v1/rooms/{roomId}/messages/{textMessageId}/content", "/api/v1/rooms/3/messages/5/content", Matched,
         "textMessageId", 5, {}},
        {"/api/v1/attachments/{attachmentId}/{fileName:text}", "/api/v1/attachments/5/a%20b.txt", Matched, "fileName", 0,
         "a%20b.txt"},
        {"/api/v1/attachments/{attachmentId}/{fileName:text}", "/api/v1/attachments/5/", None, nullptr, 0, {}},
        {"/api/v1/attachments/{attachmentId}/{fileName:text}", "/api/v1/attachments/5/a/b", None, nullptr, 0, {}},
        // "?" is any one character, "/" too, but no line feed.
        {"/api/v1/users/{userId}/avatar?jpg", "/api/v1/users/3/avatar.jpg", Matched, "userId", 3, {}},
        {"/api/v1/users/{userId}/avatar?jpg", "/api/v1/users/3/avatar/jpg", Matched, "userId", 3, {}},
        {"/api/v1/users/{userId}/avatar?jpg", "/api/v1/users/3/avatar\njpg", None, nullptr, 0, {}},
        {"/api/v1/users/{userId}/avatar?jpg", "/api/v1/users/3/avatarjpg", None, nullptr, 0, {}},
        // "*" is any continuation, none too.
        {"/api/v1/users/{userId}/password*", "/api/v1/users/3/password", Matched, "userId", 3, {}},
        {"/api/v1/users/{userId}/password*", "/api/v1/users/3/passwords/x", Matched, "userId", 3, {}},
        {"/api/v1/users/{userId}/password*", "/api/v1/users/3/passwor", None, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.path.toStdString());
        const RoutePattern pattern{QString::fromUtf8(c.pattern)};
        // An invalid pattern answers None to a path, as the next test shows, so without this check
        // the None rows could pass for the wrong reason.
        ASSERT_TRUE(pattern.isValid());
        RouteArgs args;
        QString outOfRangeId;
        EXPECT_EQ(pattern.match(c.path, &args, &outOfRangeId), c.match);
        // The id's name may be set only together with IdOutOfRange. For Matched and None the
        // string has to stay null, which is stricter than being empty.
        if (c.match == OutOfRange)
            EXPECT_EQ(outOfRangeId, QLatin1String(c.name));
        else
            EXPECT_TRUE(outOfRangeId.isNull());
        // Fixed paths have no name and so nothing to read. Where a pattern has two ids only the
        // named one is compared: for "/api/v1/rooms/3/messages/5/content" that is textMessageId
        // with 5, which would fail if the two ids were swapped.
        if (c.match == Matched && c.name != nullptr) {
            if (c.text.isNull())
                EXPECT_EQ(args.id(c.name), c.id);
            else
                EXPECT_EQ(args.text(c.name), c.text);
        }
    }
}

// The texts include ones that do not start with "/", a placeholder that fills only part of its
// segment, an unclosed or stray brace, an empty name, an unknown kind after the colon and a "*"
// that is not last.
TEST(RoutePatternTest, PatternOutsideTheFormMatchesNothing)
{
    for (const char* text : {"", "*", "{roomId}", "/api/v1/rooms{roomId}", "/api/v1/rooms/{roomId}x",
                             "/api/v1/rooms/{roomId", "/api/v1/rooms/{}", "/api/v1/rooms/{roomId:number}",
                             "/api/v1/rooms/*/messages", "/api/v1/rooms/}"}) {
        SCOPED_TRACE(text);
        const RoutePattern pattern{QString::fromUtf8(text)};
        EXPECT_FALSE(pattern.isValid());
        RouteArgs args;
        QString outOfRangeId;
        // The path is the pattern's own text, so a matcher that fell back to comparing characters
        // would match here and fail the test.
        EXPECT_EQ(pattern.match(QString::fromUtf8(text), &args, &outOfRangeId), RoutePattern::Match::None);
    }
}

// Rows looked up by method and key keep their table order against the rows without a key.
TEST(WebApiRouteTableTest, FirstMatchingRowWinsAcrossKeyedAndUnkeyedRows)
{
    // find() is asked only about method and pattern here, so the authentication and Web-API-off
    // values are fillers and the handler can be null.
    const auto row = [](const char* pattern) {
        return WebApiRoute{HttpRequestMethod::Get, QString::fromUtf8(pattern), RouteAuthentication::Required,
                           WhenWebApiOff::Aborted, nullptr};
    };
    const struct
    {
        // In table order, which is what the cases vary: the same two rows are given in both
        // orders, and the path "/api/v1/abc" has to go to whichever of "/api/v1/ab?" and
        // "/api/v1/abc" comes first.
        std::vector<WebApiRoute> rows;
        QString path;
        const char* expected;
    } cases[] = {
        {{row("/api/v1/ab?"), row("/api/v1/abc")}, "/api/v1/abc", "/api/v1/ab?"},
        {{row("/api/v1/abc"), row("/api/v1/ab?")}, "/api/v1/abc", "/api/v1/abc"},
        {{row("/api/v1/rooms/{roomId}"), row("/api/v1/rooms*")}, "/api/v1/rooms/4", "/api/v1/rooms/{roomId}"},
        {{row("/api/v1/rooms*"), row("/api/v1/rooms/{roomId}")}, "/api/v1/rooms/4", "/api/v1/rooms*"},
        {{row("/api/v1/rooms/{roomId}"), row("/api/v1/rooms*")}, "/api/v1/roomsx", "/api/v1/rooms*"},
        {{row("/api/v1/a?c/{id}"), row("/api/v1/abc/{id}")}, "/api/v1/abc/1", "/api/v1/a?c/{id}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const WebApiRouteTable table(c.rows);
        const RouteMatch match = table.find(HttpRequestMethod::Get, c.path);
        ASSERT_NE(match.route, nullptr);
        // The pattern identifies the row, because the two rows of a case never share one.
        EXPECT_EQ(match.route->pattern, QLatin1String(c.expected));
        // Each row is a Get row, so a fitting path alone must not be enough for a Post.
        EXPECT_EQ(table.find(HttpRequestMethod::Post, c.path).route, nullptr);
    }
}

// The Web API's table: each request the row it has always been served by, or none.
TEST(WebApiRouteTableTest, EveryWebApiRequestFindsItsRow)
{
    using M = HttpRequestMethod;
    // Several paths occur under more than one method, and some methods must find nothing: Head on
    // "/api/v1/rooms" gets no row although Get has one. Paths with a trailing slash or more text
    // show which rows end strictly and which end in "*".
    const struct
    {
        M::Value method;
        const char* path;
        // The row's pattern; null for no row.
        const char* row;
        // Null where no id is too large. Such an id does not hide the row:
        // "/api/v1/messages/12345678901234567890" still finds its Delete row, and find() names
        // textMessageId beside it.
        const char* outOfRangeId;
    } cases[] = {
        {M::Post, "/api/v1/share-files", "/api/v1/share-files", nullptr},
        {M::Get, "/api/v1/share-files", nullptr, nullptr},
        {M::Post, "/api/v1/login", "/api/v1/login", nullptr},
        {M::Post, "/api/v1/login/", nullptr, nullptr},
        {M::Get, "/api/v1/server-health", "/api/v1/server-health", nullptr},
        {M::Get, "/api/v1/rooms", "/api/v1/rooms", nullptr},
        {M::Head, "/api/v1/rooms", nullptr, nullptr},
        {M::Patch, "/api/v1/rooms", nullptr, nullptr},
        {M::Post, "/api/v1/rooms", "/api/v1/rooms", nullptr},
        {M::Get, "/api/v1/users", "/api/v1/users", nullptr},
        {M::Post, "/api/v1/users", "/api/v1/users", nullptr},
        {M::Post, "/api/v1/rooms/4/messages", "/api/v1/rooms/{roomId}/messages", nullptr},
        {M::Post, "/api/v1/rooms/99999999999999999999/messages", "/api/v1/rooms/{roomId}/messages", "roomId"},
        {M::Post, "/api/v1/rooms/x/messages", nullptr, nullptr},
        {M::Post, "/api/v1/users/3/messages", "/api/v1/users/{userId}/messages", nullptr},
        {M::Get, "/api/v1/rooms/4/messages", "/api/v1/rooms/{roomId}/messages", nullptr},
        {M::Delete, "/api/v1/messages/8", "/api/v1/messages/{textMessageId}", nullptr},
        {M::Delete, "/api/v1/messages/12345678901234567890", "/api/v1/messages/{textMessageId}", "textMessageId"},
        {M::Post, "/api/v1/messages/8/read", "/api/v1/messages/{textMessageId}/read", nullptr},
        {M::Post, "/api/v1/logout", "/api/v1/logout", nullptr},
        {M::Get, "/api/v1/status", "/api/v1/status", nullptr},
        {M::Get, "/api/v1/status/", nullptr, nullptr},
        {M::Get, "/api/v1/attachments/5", "/api/v1/attachments/{attachmentId}", nullptr},
        {M::Get, "/api/v1/attachments/5/a%20b.txt", "/api/v1/attachments/{attachmentId}/{fileName:text}", nullptr},
        {M::Get, "/api/v1/attachments/5/", nullptr, nullptr},
        {M::Get, "/api/v1/attachments/5/a/b", nullptr, nullptr},
        {M::Get, "/api/v1/users/3/avatar.jpg", "/api/v1/users/{userId}/avatar?jpg", nullptr},
        {M::Get, "/api/v1/users/3/avatar_jpg", "/api/v1/users/{userId}/avatar?jpg", nullptr},
        {M::Get, "/api/v1/messages/8/comments", "/api/v1/messages/{textMessageId}/comments", nullptr},
        {M::Post, "/api/v1/messages/8/comments", "/api/v1/messages/{textMessageId}/comments", nullptr},
        {M::Get, "/api/v1/rooms/4/avatar.jpg", "/api/v1/rooms/{roomId}/avatar?jpg", nullptr},
        {M::Post, "/api/v1/messages/8/attachments", "/api/v1/messages/{textMessageId}/attachments", nullptr},
        {M::Delete, "/api/v1/attachments/5", "/api/v1/attachments/{attachmentId}", nullptr},
        {M::Delete, "/api/v1/attachments/5/a.txt", nullptr, nullptr},
        {M::Get, "/api/v1/room-permissions/4", "/api/v1/room-permissions/{roomId}", nullptr},
        {M::Get, "/api/v1/push-notification/8", "/api/v1/push-notification/{textMessageId}", nullptr},
        {M::Put, "/api/v1/users/3/profile-fields", "/api/v1/users/{userId}/profile-fields*", nullptr},
        {M::Put, "/api/v1/users/3/admin-role", "/api/v1/users/{userId}/admin-role*", nullptr},
        {M::Put, "/api/v1/users/3/status", "/api/v1/users/{userId}/status*", nullptr},
        {M::Put, "/api/v1/users/3/statusXYZ", "/api/v1/users/{userId}/status*", nullptr},
        {M::Put, "/api/v1/users/3/password", "/api/v1/users/{userId}/password*", nullptr},
        {M::Put, "/api/v1/users/3/password/more", "/api/v1/users/{userId}/password*", nullptr},
        {M::Put, "/api/v1/users/3", nullptr, nullptr},
        {M::Put, "/api/v1/rooms/4/messages/8/content", "/api/v1/rooms/{roomId}/messages/{textMessageId}/content", nullptr},
        {M::Put, "/api/v1/rooms/4/messages/8/content/", nullptr, nullptr},
        {M::Get, "/api/v2/rooms", nullptr, nullptr},
        {M::Get, "/api/v1", nullptr, nullptr},
        {M::Get, "/api/v1/", nullptr, nullptr},
    };
    const WebApiRouteTable table(WebApiRouteTable::webApiRoutes());
    for (const auto& c : cases) {
        SCOPED_TRACE(HttpRequestMethod(c.method).name().toStdString() + " " + c.path);
        const RouteMatch match = table.find(c.method, QString::fromUtf8(c.path));
        if (c.row == nullptr) {
            EXPECT_EQ(match.route, nullptr);
            // There is no row to look into, and the checks below would dereference a null pointer.
            continue;
        }
        ASSERT_NE(match.route, nullptr);
        EXPECT_EQ(match.route->pattern, QLatin1String(c.row));
        // The pattern alone does not settle the row, since "/api/v1/rooms" stands in the table for
        // Get and for Post.
        EXPECT_EQ(match.route->method, c.method);
        EXPECT_NE(match.route->handler, nullptr);
        // QString's comparison treats null and empty as equal, so this accepts either when no id
        // is out of range.
        EXPECT_EQ(match.outOfRangeId, c.outOfRangeId == nullptr ? QString() : QString::fromUtf8(c.outOfRangeId));
    }
}

// Each row's handler reads only ids its pattern names: on a path built from the pattern, every id
// the handler declares comes back as the number put in its place.
TEST(WebApiRouteTableTest, EveryIdAHandlerReadsIsNamedByItsRowsPattern)
{
    for (const WebApiRoute& route : WebApiRouteTable::webApiRoutes()) {
        SCOPED_TRACE(route.pattern.toStdString());
        // "{name}" becomes a number of its own, "{name:text}" a word, "?" a dot, a last "*" nothing.
        QString path;
        // The number put in place of each id, by the id's name, so that it can be compared with
        // what the match reads back.
        QHash<QString, qint64> sampleIds;
        // An index is needed rather than a range loop, because a placeholder moves it on to its
        // closing brace.
        for (qsizetype i = 0; i < route.pattern.size(); ++i) {
            const QChar c = route.pattern.at(i);
            if (c == QLatin1Char('{')) {
                const qsizetype end = route.pattern.indexOf(QLatin1Char('}'), i);
                // Without a closing brace indexOf gives -1, and both the length below and the jump
                // to the end would be wrong.
                ASSERT_GT(end, i);
                const QString field = route.pattern.mid(i + 1, end - i - 1);
                if (field.endsWith(QLatin1String(":text"))) {
                    path += QLatin1String("word");
                } else {
                    // The size is read before the insert, so ids count up from 41 and differ
                    // within a path: "/api/v1/rooms/{roomId}/messages/{textMessageId}/content"
                    // becomes "/api/v1/rooms/41/messages/42/content". Equal numbers would hide a
                    // mix-up of the two.
                    const qint64 id = 41 + sampleIds.size();
                    sampleIds.insert(field, id);
                    path += QString::number(id);
                }
                // The loop's own increment then steps past the brace.
                i = end;
            } else if (c == QLatin1Char('?')) {
                path += QLatin1Char('.');
            } else if (c != QLatin1Char('*')) {
                path += c;
            }
        }
        RouteArgs args;
        QString outOfRangeId;
        // Fatal for the test, because args holds nothing worth comparing unless the built path
        // matches.
        ASSERT_EQ(RoutePattern(route.pattern).match(path, &args, &outOfRangeId), RoutePattern::Match::Matched)
            << path.toStdString();
        for (const RouteId id : route.handler->pathIds()) {
            const QString name = QString::fromLatin1(routeIdName(id));
            // Checked before args is asked, so that a handler reading an id its pattern lacks is
            // reported by that id's name and the remaining ids are still checked.
            if (!sampleIds.contains(name)) {
                ADD_FAILURE() << "the handler reads {" << name.toStdString() << "}, which the pattern lacks";
                continue;
            }
            EXPECT_EQ(args.id(routeIdName(id)), sampleIds.value(name)) << name.toStdString();
        }
    }
}

}  // namespace
