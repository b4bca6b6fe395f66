#pragma once

#include <QString>

// The method of a request line.
class HttpRequestMethod
{
public:
    enum Value {
        Get = 0,
        Head = 1,
        Post = 2,
        Put = 3,
        Delete = 4,
        Connect = 5,
        Options = 6,
        Trace = 7,
        Patch = 8,
    };

    HttpRequestMethod(Value value = Get)
        : m_value(value)
    {
    }

    // Matches the names without regard to case; leaves *method untouched when none matches.
    static bool fromName(const QString& name, HttpRequestMethod* method);

    Value value() const { return m_value; }
    operator Value() const { return m_value; }
    QString name() const;

private:
    Value m_value;
};
