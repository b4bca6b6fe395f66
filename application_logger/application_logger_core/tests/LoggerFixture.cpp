/*
 * Gives a test the one global logger in a known state and a record of the events it keeps. SetUp
 * configures the logger, closes its log file and only then subscribes, so events from that setup
 * are not recorded; TearDown unsubscribes before it resets. The list is filled on whichever thread
 * logs and read by the test, so every access takes the mutex.
 */
#include "LoggerFixture.h"

#include <QMutexLocker>

namespace logger_tests {

void LoggerFixture::SetUp()
{
    ASSERT_TRUE(m_tempDir.isValid());
    logger()->setConfig(config(LogSeverity::Debug));
    logger()->closeCurrentLogFile();
    // A direct connection records the event before the logging call returns, without an event
    // loop.
    m_connection = QObject::connect(logger(), &ApplicationLogger::logEvent, logger(),
                                    [this](const LogEvent& event) {
                                        QMutexLocker locker(&m_mutex);
                                        m_kept.append(event);
                                    },
                                    Qt::DirectConnection);
}

void LoggerFixture::TearDown()
{
    // Comes first because the lambda holds this and the logger outlives the fixture.
    QObject::disconnect(m_connection);
    logger()->setConfig(config(LogSeverity::Debug));
    logger()->closeCurrentLogFile();
}

application_logger_impl::ApplicationLoggerImpl* LoggerFixture::logger()
{
    return static_cast<application_logger_impl::ApplicationLoggerImpl*>(
        ApplicationLogger::global());
}

ApplicationLoggerConfig LoggerFixture::config(LogSeverity maxSeverity, bool toFile,
                                              const QString& logDir, bool toConsole,
                                              bool filterOn, const QString& filter,
                                              qint64 maxSize, int maxCount)
{
    return ApplicationLoggerConfig(toConsole, toFile, maxSeverity, maxSize, maxCount, filterOn,
                                   filter, logDir);
}

QStringList LoggerFixture::keptMessages() const
{
    QMutexLocker locker(&m_mutex);
    QStringList messages;
    for (const LogEvent& event : m_kept)
        messages.append(event.message());
    return messages;
}

void LoggerFixture::clearKept()
{
    QMutexLocker locker(&m_mutex);
    m_kept.clear();
}

}  // namespace logger_tests
