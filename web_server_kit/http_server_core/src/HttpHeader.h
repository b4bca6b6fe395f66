/*
 * A value type for one header: null when default-constructed, set when built from a name and a
 * value, and without setters, so it changes only by assignment as a whole.
 */
#pragma once

#include <QString>

// One header line: name and value as given, the name's case unchanged.
class HttpHeader
{
public:
    HttpHeader() = default;
    HttpHeader(const QString& name, const QString& value)
        : m_isNull(false)
        , m_name(name)
        , m_value(value)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString& name() const { return m_name; }
    const QString& value() const { return m_value; }

    // Exact, including the case of the name, unlike the lookups in HttpHeaders. A null header
    // differs from one built from two empty strings.
    bool operator==(const HttpHeader& other) const
    {
        return m_isNull == other.m_isNull && m_name == other.m_name && m_value == other.m_value;
    }

private:
    bool m_isNull = true;
    QString m_name;
    QString m_value;
};
