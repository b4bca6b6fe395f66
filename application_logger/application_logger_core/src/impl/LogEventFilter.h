#pragma once

#include "LogEvent.h"

#include <QList>
#include <QRegExp>
#include <QString>

namespace application_logger_impl {

// Keeps events whose short function name begins with a match of one of the wildcard patterns,
// one pattern per line of the filter text; blank lines and lines starting with "#" are skipped.
class LogEventFilter
{
public:
    explicit LogEventFilter(const QString& text = QString());

    bool isMatch(const LogEvent& event) const;

private:
    // QRegExp keeps its last match inside itself, so searching is not const.
    mutable QList<QRegExp> m_patterns;
};

}  // namespace application_logger_impl
