#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// How the text of a message is to be rendered.
class TextMarkupType
{
public:
    enum Value : qint8 {
        TextPlain = 1,
        TextHtml = 2,
        TextMarkdown = 3,
        TextCode = 4,
        TextLatex = 5,
    };

    TextMarkupType(Value value = TextPlain)
        : m_value(value)
    {
    }

    static TextMarkupType fromInt(int value);
    static const FlatSet<TextMarkupType>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const TextMarkupType& other) const { return m_value == other.m_value; }
    bool operator!=(const TextMarkupType& other) const { return m_value != other.m_value; }
    bool operator<(const TextMarkupType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const TextMarkupType& value, size_t seed = 0)
{
    return ::qHash(static_cast<int>(value.value()), seed);
}
