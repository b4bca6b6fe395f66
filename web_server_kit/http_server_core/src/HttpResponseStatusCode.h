#pragma once

#include <QString>

// An HTTP status code; the value is the number itself.
class HttpResponseStatusCode
{
public:
    using Value = int;

    HttpResponseStatusCode(Value value = 200)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    operator Value() const { return m_value; }
    bool isRedirection() const { return m_value >= 300 && m_value <= 399; }
    // The phrase of the status line; the class name for an unknown code of a known class.
    QString reasonPhrase() const;

private:
    Value m_value;
};
