/*
 * Turns a numeric status code into its status-line text: first by a search of a fixed table, then
 * by the code's hundreds digit, and last as the bare number, so the result is never empty.
 */
#include "HttpResponseStatusCode.h"

#include <QDebug>

namespace {

struct Phrase
{
    int code;
    const char* text;
};

// Searched by equality from the top, so the order is free, but of two entries with one code only
// the first would count.
constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation Failed"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
};

// Indexed by the hundreds digit minus one, so the order matters.
constexpr const char* kClassNames[] = {"Informational", "Success", "Redirection", "Client-Error", "Server-Error"};

}  // namespace

QString HttpResponseStatusCode::reasonPhrase() const
{
    for (const Phrase& phrase : kPhrases) {
        if (phrase.code == m_value)
            return QString::fromLatin1(phrase.text);
    }
    // The range keeps the index within 0 to 4: 422 gives 422 / 100 - 1 = 3, "Client-Error", while
    // 600 would give 5, past the end.
    if (m_value >= 100 && m_value <= 599)
        return QString::fromLatin1(kClassNames[m_value / 100 - 1]);
    // Reached by values such as 0 or 600, since the constructor takes any int.
    qCritical().noquote() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
