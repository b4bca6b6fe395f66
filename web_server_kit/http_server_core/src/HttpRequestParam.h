/*
 * A name and value pair that is null when default-constructed, which lets a lookup tell a missing
 * parameter from one whose value is empty.
 */
#pragma once

#include <QString>

// One query parameter.
class HttpRequestParam
{
public:
    HttpRequestParam() = default;
    HttpRequestParam(const QString& name, const QString& value)
        : m_isNull(false)
        , m_name(name)
        , m_value(value)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString& name() const { return m_name; }
    const QString& value() const { return m_value; }

private:
    bool m_isNull = true;
    QString m_name;
    QString m_value;
};
