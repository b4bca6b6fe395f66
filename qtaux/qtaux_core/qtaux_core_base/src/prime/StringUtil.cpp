/*
 * Takes class names out of function signatures and normalizes text. Both class name methods rest
 * on scopeParts(), whose empty list becomes an empty name.
 */
#include "StringUtil.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// The "::" parts of a signature with its parameter list cut off, so that qualified parameter
// types ("bar(const ns::X&)") do not count as scope parts. Logs and gives an empty list when
// there are fewer than two parts.
QStringList scopeParts(const QString& fullMethodName)
{
    if (fullMethodName.isEmpty()) {
        qCritical() << "fullMethodName is empty";
        return {};
    }
    QString head = fullMethodName;
    const qsizetype close = head.lastIndexOf(QLatin1Char(')'));
    if (close >= 0) {
        // Walks back from the last ')' to its matching '(', since parameters may hold parentheses
        // themselves: "void A::f(std::function<void(int)>) const" is cut to "void A::f", the
        // trailing const going as well.
        int depth = 0;
        for (qsizetype i = close; i >= 0; --i) {
            if (head.at(i) == QLatin1Char(')')) {
                ++depth;
            } else if (head.at(i) == QLatin1Char('(') && --depth == 0) {
                head.truncate(i);
                break;
            }
        }
    }
    QStringList parts = head.split(QStringLiteral("::"), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        qCritical() << "Wrong fullMethodName:" << fullMethodName;
        return {};
    }
    return parts;
}

}  // namespace

QString StringUtil::shortClassNameFromFullMethodName(const QString& fullMethodName)
{
    const QStringList parts = scopeParts(fullMethodName);
    // "void ns::A::f" splits into "void ns", "A" and "f", which gives "A".
    return parts.isEmpty() ? QString() : parts.at(parts.size() - 2);
}

QString StringUtil::fullClassNameFromFullMethodName(const QString& fullMethodName)
{
    QStringList parts = scopeParts(fullMethodName);
    if (parts.isEmpty())
        return QString();
    parts.removeLast();
    return parts.join(QStringLiteral("::"));
}

QStringList StringUtil::splitTextToLines(const QString& text)
{
    QString normalized = text;
    // Pairs go first: replacing '\r' before them would turn one "\r\n" into two breaks and add an
    // empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

QString StringUtil::htmlToPlainText(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString text = html;
    // A blank rather than nothing keeps words apart: "a<br>b" becomes "a b". The ends are not
    // trimmed, so "<p>a</p>" gives " a ".
    text.replace(tag, QStringLiteral(" "));
    text.replace(whiteSpace, QStringLiteral(" "));
    return text;
}
