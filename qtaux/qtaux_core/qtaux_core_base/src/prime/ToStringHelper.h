#pragma once

#include "CsvUtil.h"
#include "FlatSet.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <type_traits>

// Builds the one-line diagnostic text of a record: ClassName[label=value, ...]. A first item
// labelled "m_isNull" or "isNull()" with the value "true" shortens the text to ClassName[Null].
// Numbers are appended as text by the caller; keys, tokens and session ids by their size only.
class ToStringHelper
{
public:
    // baseToString: the text of the base class's toString(), or empty; its body comes first.
    explicit ToStringHelper(const QString& className, const QString& baseToString = QString());

    // What lies between the first "[" (not at index 0) and a final "]"; else the text itself.
    static QString extractToStringBody(const QString& text);

    // A label ending in ".toString()" is shown without that ending.
    void append(const QString& label, const QString& value);
    // Lowercase hex, no separators.
    void append(const QString& label, const QByteArray& value);
    void append(const QString& label, const char* value);
    void append(const QString& label, bool value);
    void append(const QString& label, const QSize& value);

    template <typename T>
    void append(const QString& label, const QList<T>& values)
    {
        append(label, QLatin1Char('{') + CsvUtil::toCsv(values, 10) + QLatin1Char('}'));
    }

    template <typename T>
    void append(const QString& label, const FlatSet<T>& values)
    {
        append(label, values.toList());
    }

    // A bare number would silently take the bool overload; numbers go in as QString::number.
    template <typename T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    void append(const QString& label, T value) = delete;

    QString toString() const;

private:
    QString m_className;
    QList<QString> m_items;
};
