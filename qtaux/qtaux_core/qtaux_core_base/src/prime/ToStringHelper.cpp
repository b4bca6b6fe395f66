/*
 * Collects labels and values as alternating entries of one flat list and joins them when
 * toString() is called. The typed append overloads turn their value into text and end in the
 * QString overload, the one place that adds to m_items, so the list holds whole pairs.
 */
#include "ToStringHelper.h"

namespace {
constexpr QLatin1String kToStringSuffix(".toString()");
}

ToStringHelper::ToStringHelper(const QString& className, const QString& baseToString)
    : m_className(className)
{
    // The base text becomes a first pair with an empty label. Item 0 is then no null flag, so
    // toString() prints the full form.
    if (!baseToString.isEmpty())
        append(QString(), extractToStringBody(baseToString));
}

QString ToStringHelper::extractToStringBody(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('['));
    // For "Base[a=1]" open is 4 and the size 9, so mid(5, 3) gives "a=1".
    if (open > 0 && text.endsWith(QLatin1Char(']')))
        return text.mid(open + 1, text.size() - open - 2);
    return text;
}

void ToStringHelper::append(const QString& label, const QString& value)
{
    if (label.endsWith(kToStringSuffix))
        m_items.append(label.left(label.size() - kToStringSuffix.size()));
    else
        m_items.append(label);
    m_items.append(value);
}

void ToStringHelper::append(const QString& label, const QByteArray& value)
{
    append(label, QString::fromLatin1(value.toHex()));
}

void ToStringHelper::append(const QString& label, const char* value)
{
    append(label, QString::fromUtf8(value));
}

void ToStringHelper::append(const QString& label, bool value)
{
    append(label, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void ToStringHelper::append(const QString& label, const QSize& value)
{
    append(label, QStringLiteral("QSize[") + QString::number(value.width()) + QLatin1Char('x')
                      + QString::number(value.height()) + QLatin1Char(']'));
}

QString ToStringHelper::toString() const
{
    qsizetype first = 0;
    // Reading item 1 needs no size check, because items arrive in pairs. A flag that isn't "true"
    // is skipped and not printed.
    if (!m_items.isEmpty()
        && (m_items.at(0) == QLatin1String("m_isNull") || m_items.at(0) == QLatin1String("isNull()"))) {
        if (m_items.at(1) == QLatin1String("true"))
            return m_className + QStringLiteral("[Null]");
        first = 2;
    }
    QString body;
    for (qsizetype i = first; i + 1 < m_items.size(); i += 2) {
        // Testing the body, not the index, avoids a leading comma after an empty base body.
        if (!body.isEmpty())
            body += QStringLiteral(", ");
        const QString& label = m_items.at(i);
        if (!label.isEmpty()) {
            body += label;
            body += QLatin1Char('=');
        }
        body += m_items.at(i + 1);
    }
    return m_className + QLatin1Char('[') + body + QLatin1Char(']');
}
