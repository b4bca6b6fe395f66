#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace http_request_processor_impl {

// The ids and texts a route's path pattern names, as the matched path gave them.
class RouteArgs
{
public:
    // The named "{...}" id of the path; 0 for a name the pattern does not hold.
    qint64 id(const char* name) const;
    // The named "{...:text}" segment of the path as sent (not percent-decoded); empty when absent.
    QString text(const char* name) const;

private:
    friend class RoutePattern;

    struct Arg
    {
        QString name;
        qint64 id = 0;
        QString text;
    };
    const Arg* find(const char* name) const;

    QList<Arg> m_args;
};

// A route's path pattern, matched against the whole request path (without the query):
// - "{name}" is a decimal id of one or more ASCII digits, handed on as a 64-bit number;
// - "{name:text}" is one or more characters up to the next "/";
// - "?" stands for any one character but a line feed;
// - a "*" at the end lets the path go on with anything;
// - every other character stands for itself.
// An id or text is followed by "/", "*" or the end.
class RoutePattern
{
public:
    enum class Match { None, Matched, IdOutOfRange };

    explicit RoutePattern(const QString& pattern);

    // False for a pattern outside the form above, which matches nothing.
    bool isValid() const { return m_isValid; }
    // Matched fills *args. IdOutOfRange: the path has the pattern's form but the id named by
    // *outOfRangeId does not fit 64 bits.
    Match match(QStringView path, RouteArgs* args, QString* outOfRangeId) const;

    // The path up to its fourth "/" ("/api/v1/rooms" of "/api/v1/rooms/5/messages"), or the whole
    // path when it has fewer: the key under which a route table looks a path up.
    static QStringView indexKeyOf(QStringView path);
    // The index key every path this pattern matches has, or a null string when the pattern's
    // paths have no one key (a "?" or a field before their fourth "/").
    QString indexKey() const;

private:
    struct Token
    {
        enum Kind { Literal, Id, Text, Rest } kind;
        // The characters of a literal, the name of an id or text.
        QString value;
    };

    bool parse(const QString& pattern);

    QList<Token> m_tokens;
    bool m_isValid = false;
};

}  // namespace http_request_processor_impl
