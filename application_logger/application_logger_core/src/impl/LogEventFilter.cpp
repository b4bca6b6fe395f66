/*
 * Decides whether a log event is picked by a wildcard filter text. The constructor turns each
 * usable line into a QRegExp once, and isMatch tries them in turn against the event's short
 * function name until one fits. Without patterns nothing matches.
 */
#include "LogEventFilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace application_logger_impl {

namespace {

// QRegExp's wildcard syntax passes a backslash through to the regular expression, so "\b"
// would become a word boundary; a backslash outside a character set is meant literally.
QString literalBackslashes(const QString& pattern)
{
    QString result;
    bool inSet = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (inSet) {
            // A "]" right after "[" is a member of the set, so "[]a]" ends at its second "]".
            if (c == QLatin1Char(']') && pattern.at(i - 1) != QLatin1Char('['))
                inSet = false;
            result += c;
        } else if (c == QLatin1Char('\\')) {
            result += QLatin1String("[\\]");
        } else {
            inSet = c == QLatin1Char('[');
            result += c;
        }
    }
    return result;
}

}  // namespace

LogEventFilter::LogEventFilter(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak, Qt::KeepEmptyParts);
    for (const QString& line : lines) {
        const QString pattern = line.trimmed();
        if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('#')))
            continue;
        m_patterns.append(QRegExp(literalBackslashes(pattern), Qt::CaseSensitive, QRegExp::Wildcard));
    }
}

bool LogEventFilter::isMatch(const LogEvent& event) const
{
    if (m_patterns.isEmpty())
        return false;
    const QString name = event.shortFunctionName();
    for (QRegExp& pattern : m_patterns) {
        // Index 0 ties the match to the start but not the end, so "Net" accepts "Network::send"
        // and rejects "MyNet::send".
        if (pattern.indexIn(name, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace application_logger_impl
