/*
 * Fills a log record and derives its two texts on demand through LogEventUtil, keeping each in a
 * mutable member.
 */
#include "LogEvent.h"

#include "LogEventUtil.h"

LogEvent::LogEvent(const LogSeverity& severity, const QString& category, const QString& file,
                   const QString& function, qint32 line, qint32 version, const QString& message,
                   qint64 timestamp)
    : m_isNull(false),
      m_severity(severity),
      m_category(category),
      m_file(file),
      m_function(function),
      m_line(line),
      m_version(version),
      m_message(message),
      m_timestamp(timestamp)
{
}

QString LogEvent::shortFunctionName() const
{
    // An empty string means "not computed yet". The cache is written without a lock, so two
    // threads must not make the first call on the same object together.
    if (m_shortFunctionName.isEmpty())
        m_shortFunctionName = application_logger_impl::LogEventUtil::shortFunctionName(m_function);
    return m_shortFunctionName;
}

QByteArray LogEvent::toUtf8PlainText() const
{
    if (m_utf8PlainText.isEmpty())
        m_utf8PlainText = application_logger_impl::LogEventUtil::toUtf8PlainText(*this);
    return m_utf8PlainText;
}
