/*
 * Wraps a small enum in a class that can be copied, compared, ordered, hashed and named. The enum
 * is generated from the X list, so that list is the place to add a type.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define TEXT_MARKUP_TYPE_VALUES(X) \
    X(TextPlain, 1)                \
    X(TextHtml, 2)                 \
    X(TextMarkdown, 3)             \
    X(TextCode, 4)                 \
    X(TextLatex, 5)

// How the text of a message is to be rendered.
class TextMarkupType
{
public:
    // The numbers in the list have to fit in qint8, -128 to 127.
    enum Value : qint8 { TEXT_MARKUP_TYPE_VALUES(ENUMERATION_VALUE) };

    // Not explicit, so that a plain Value such as TextPlain converts by itself, which fromInt()
    // relies on in its return statements.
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
