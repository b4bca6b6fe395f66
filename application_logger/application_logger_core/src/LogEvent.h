#pragma once

#include "LogSeverity.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One log record: a Qt message with its context and the time it was made.
class LogEvent
{
public:
    LogEvent() = default;
    LogEvent(const LogSeverity& severity, const QString& category, const QString& file,
             const QString& function, qint32 line, qint32 version, const QString& message,
             qint64 timestamp);

    bool isNull() const { return m_isNull; }
    LogSeverity severity() const { return m_severity; }
    QString category() const { return m_category; }
    QString file() const { return m_file; }
    QString function() const { return m_function; }
    qint32 line() const { return m_line; }
    qint32 version() const { return m_version; }
    QString message() const { return m_message; }
    qint64 timestamp() const { return m_timestamp; }

    // Both are computed on first use and cached: the filter and every output ask for them.
    QString shortFunctionName() const;
    QByteArray toUtf8PlainText() const;

private:
    bool m_isNull = true;
    LogSeverity m_severity = LogSeverity::Fatal;
    QString m_category;
    QString m_file;
    QString m_function;
    qint32 m_line = 0;
    qint32 m_version = 0;
    QString m_message;
    qint64 m_timestamp = 0;
    mutable QString m_shortFunctionName;
    mutable QByteArray m_utf8PlainText;
};

Q_DECLARE_METATYPE(LogEvent)
