/*
 * Exercises the value types of an HTTP message without any socket: header lists, cookies, path
 * segments, method names, reason phrases and byte ranges. Objects are built directly and their
 * serialized text or parsed numbers compared with literals, often through a table of cases whose
 * failures print the input. The tests share no state, so they can run in any order. Within a test
 * the order does matter, because later checks look at what earlier calls left in the same object
 * or log.
 */
#include "HttpCookie.h"
#include "HttpCookieList.h"
#include "HttpHeaders.h"
#include "HttpRange.h"
#include "HttpRequestImpl.h"
#include "HttpRequestMethod.h"
#include "HttpResponseStatusCode.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

using http_server_core_impl::HttpRange;
using http_server_core_impl::HttpRequestImpl;

TEST(HttpHeadersTest, AppendReplacesAndMovesToTheEnd)
{
    HttpHeaders headers;
    headers.append("Content-Type", "text/plain");
    headers.append("Connection", "close");
    // The name matches without regard to case. The old entry is dropped and the new one added
    // last, so the field now follows Connection and carries its new spelling.
    headers.append("content-type", "text/html");
    EXPECT_EQ(headers.toByteArray(), "Connection: close\r\ncontent-type: text/html\r\n");

    headers.appendWithoutRewrite("Set-Cookie", "a=1;");
    headers.appendWithoutRewrite("Set-Cookie", "b=2;");
    EXPECT_EQ(headers.toByteArray(), "Connection: close\r\ncontent-type: text/html\r\nSet-Cookie: a=1;\r\nSet-Cookie: b=2;\r\n");
    // Both Set-Cookie entries collapse into this one, which is why repeated fields have to go
    // through appendWithoutRewrite.
    headers.append("set-cookie", "c=3;");
    EXPECT_EQ(headers.headerValues("Set-Cookie"), QStringList({"c=3;"}));
    headers.remove("CONNECTION");
    headers.remove("Absent");
    EXPECT_FALSE(headers.contains("Connection"));
    EXPECT_TRUE(headers.headerValue("Absent").isNull());
    EXPECT_TRUE(HttpHeaders().toByteArray().isEmpty());
}

TEST(HttpHeadersTest, ContentLengthAndMultipartBoundary)
{
    // A null pointer leaves the header out, so -1 is shown to cover a missing, an empty and a
    // non-numeric length, while "0" stays a declared length of zero.
    const auto length = [](const char* value) {
        HttpHeaders headers;
        if (value != nullptr)
            headers.append("Content-Length", value);
        return headers.contentLength();
    };
    EXPECT_EQ(length(nullptr), -1);
    EXPECT_EQ(length(""), -1);
    EXPECT_EQ(length("abc"), -1);
    EXPECT_EQ(length("0"), 0);
    EXPECT_EQ(length("209715200"), 209715200);

    struct Case
    {
        const char* contentType;
        QByteArray boundary;
    };
    // The boundary is taken verbatim up to the end of the value: quotes stay in it, and so does a
    // parameter that follows.
    const QList<Case> cases = {
        {"multipart/form-data; boundary=\"abc\"", "\"abc\""},
        {"Multipart/Form-Data; boundary=abc; charset=utf-8", "abc; charset=utf-8"},
        {"multipart/form-data", QByteArray()},
        {"multipart/mixed; boundary=abc", QByteArray()},
        {"text/plain", QByteArray()},
        {"", QByteArray()},
    };
    for (const Case& c : cases) {
        HttpHeaders headers;
        headers.append("Content-Type", c.contentType);
        // QByteArray compares null and empty as equal, so the isMultipart check below is needed to
        // tell the form type from the others.
        EXPECT_EQ(headers.multipartBoundary(), c.boundary) << c.contentType;
        EXPECT_EQ(headers.isMultipart(), !c.boundary.isNull()) << c.contentType;
    }
}

TEST(HttpCookieTest, SetCookieFormAndLookup)
{
    EXPECT_TRUE(HttpCookie().isNull());
    EXPECT_EQ(HttpCookie().toString(), "");
    HttpCookie onlyHttpOnly("n", "v");
    onlyHttpOnly.setHttpOnly(true);
    EXPECT_EQ(onlyHttpOnly.toString(), "n=v;HttpOnly;");
    HttpCookie session("SessionId", "ab");
    session.setPath("/");
    session.setSecure(true);
    session.setHttpOnly(true);
    session.setSameSite("Strict");
    EXPECT_EQ(session.toString(), "SessionId=ab;Path=/;Secure;HttpOnly;SameSite=Strict;");

    HttpCookieList list;
    list.append(HttpCookie("SessionId", "1"));
    list.append(HttpCookie("SessionId", "2"));
    // With duplicate names the first cookie appended wins. Unlike header names, cookie names are
    // case-sensitive.
    EXPECT_EQ(list.findHttpCookieByName("SessionId").value(), "1");
    EXPECT_TRUE(list.findHttpCookieByName("sessionid").isNull());
}

TEST(HttpRequestTest, PathSegmentsAsNumbers)
{
    struct Case
    {
        const char* target;
        int index;
        bool found;
        qint64 value;
    };
    // Empty segments are not counted and the query is cut off, so in the first three rows api is
    // 0, v1 is 1, rooms is 2 and 17 is 3.
    const QList<Case> cases = {
        {"/api/v1/rooms/17", 3, true, 17},
        {"//api//v1/rooms/17/", 3, true, 17},
        {"/api/v1/rooms/17/messages?x=5", 3, true, 17},
        {"/api/v1/rooms/17", 4, false, -1},
        {"/api/v1/rooms/x1", 3, false, -1},
        {"/api/v1/rooms/17", -1, false, -1},
    };
    for (const Case& c : cases) {
        HttpRequestImpl request(nullptr);
        request.setUri(c.target);
        qint64 value = -1;
        EXPECT_EQ(request.requestPathSegmentAsInt64(c.index, &value), c.found) << c.target;
        EXPECT_EQ(value, c.value) << c.target;
    }
}

TEST(HttpRequestMethodTest, NamesMatchWithoutRegardToCase)
{
    HttpRequestMethod method;
    EXPECT_TRUE(HttpRequestMethod::fromName("PATCH", &method));
    EXPECT_EQ(method.value(), HttpRequestMethod::Patch);
    EXPECT_TRUE(HttpRequestMethod::fromName("get", &method));
    EXPECT_EQ(method.value(), HttpRequestMethod::Get);
    EXPECT_FALSE(HttpRequestMethod::fromName("FETCH", &method));
    EXPECT_FALSE(HttpRequestMethod::fromName("", &method));
    // The two failed lookups left the output at Get, the result of the last successful one.
    EXPECT_EQ(method.value(), HttpRequestMethod::Get);
}

TEST(HttpResponseStatusCodeTest, ReasonPhrases)
{
    // A code without a phrase of its own gets the name of its class: 299 gives "Success" and 418
    // "Client-Error".
    const QList<QPair<int, QString>> cases = {
        {200, "OK"},          {206, "Partial Content"},   {303, "See Other"},
        {416, "Requested range not satisfiable"},         {417, "Expectation Failed"},
        {299, "Success"},     {306, "Redirection"},       {418, "Client-Error"},
        {599, "Server-Error"}, {100, "Continue"},         {150, "Informational"},
    };
    test_support::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(HttpResponseStatusCode(c.first).reasonPhrase(), c.second) << c.first;
    // Falling back to the class name logs nothing. This has to be checked before 999 is tried,
    // since that code does log.
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(HttpResponseStatusCode(999).reasonPhrase(), "999");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Unexpected m_value: 999"));
    EXPECT_TRUE(HttpResponseStatusCode(300).isRedirection());
    EXPECT_TRUE(HttpResponseStatusCode(399).isRedirection());
    EXPECT_FALSE(HttpResponseStatusCode(400).isRedirection());
}

TEST(HttpRangeTest, FirstPositionAndPartialContentHeaders)
{
    struct Case
    {
        const char* text;
        bool isNull;
        qint64 first;
    };
    // The text before "bytes=" is ignored. A suffix range, a non-number and a number too large for
    // qint64 all give a null range, whose first position is 0.
    const QList<Case> cases = {
        {"bytes=100-199", false, 100}, {"bytes=4-", false, 4}, {"x bytes=7-9", false, 7},
        {"bytes=-500", true, 0},       {"bytes=a-", true, 0},  {"", true, 0},
        {"bytes=99999999999999999999-", true, 0},
    };
    for (const Case& c : cases) {
        const HttpRange range = HttpRange::createFrom(c.text);
        EXPECT_EQ(range.isNull(), c.isNull) << c.text;
        EXPECT_EQ(range.firstBytePosition(), c.first) << c.text;
    }
    HttpHeaders headers;
    // The requested end, 199, plays no part: the range runs to the last of the 1000 bytes, so the
    // length is 1000 - 100 = 900.
    HttpRange::createFrom("bytes=100-199").addToHttpHeaders(&headers, 1000);
    EXPECT_EQ(headers.toByteArray(), "Content-Range: bytes 100-999/1000\r\nContent-Length: 900\r\n");
    HttpHeaders untouched;
    HttpRange().addToHttpHeaders(&untouched, 1000);
    EXPECT_TRUE(untouched.isEmpty());
}
