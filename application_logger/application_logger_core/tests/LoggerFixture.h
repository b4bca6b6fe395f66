#pragma once

#include "ApplicationLogger.h"
#include "ApplicationLoggerImpl.h"
#include "TestUtil.h"

#include <QList>
#include <QMutex>
#include <gtest/gtest.h>

namespace logger_tests {

// Puts the process's logger into a known configuration (no console, no files unless a test
// asks) and records the events it keeps.
class LoggerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static application_logger_impl::ApplicationLoggerImpl* logger();
    static ApplicationLoggerConfig config(LogSeverity maxSeverity, bool toFile = false,
                                          const QString& logDir = QString(),
                                          bool toConsole = false, bool filterOn = false,
                                          const QString& filter = QString(),
                                          qint64 maxSize = 0, int maxCount = 10);
    QStringList keptMessages() const;
    void clearKept();

    test_support::TempDir m_tempDir;

private:
    mutable QMutex m_mutex;
    QList<LogEvent> m_kept;
    QMetaObject::Connection m_connection;
};

}  // namespace logger_tests
