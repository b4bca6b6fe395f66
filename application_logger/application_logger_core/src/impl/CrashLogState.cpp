/*
 * Writes log lines from a fatal-signal handler without taking locks or allocating. Normal code
 * does the preparation: it copies the logger's switches into atomics and stores the filter's
 * verdict in each registered site. The handler side then reads only those, assembles the line in
 * one static buffer and writes it to the open descriptors. The CrashLog entry points pick the
 * logger's format or that of Qt's default handler by the installed flag.
 */
#include "CrashLogState.h"

#include "CrashReportUtil.h"
#include "LogEvent.h"
#include "LogEventUtil.h"
#include "LogFileUtil.h"
#include "SignalSafeBuffer.h"
#include "SignalSafeText.h"

#include <QMutexLocker>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>

namespace application_logger_impl {

namespace {

constexpr int MaxSites = 32;

// Guards the sites and the filter copy; never taken by a handler.
QBasicMutex SiteMutex;
// Both start as constants, before any constructor runs, so sites at namespace scope in other
// source files can register in whatever order they are built.
CrashLog::Site* Sites[MaxSites] = {};
LogEventFilter* CurrentFilter = nullptr;

// Separate atomics, not one snapshot: a crash in the middle of configure() may see some new
// switches beside old ones.
std::atomic<bool> Installed{false};
std::atomic<bool> WriteToConsole{false};
std::atomic<bool> WriteToFile{false};
std::atomic<bool> FilterEnabled{false};
std::atomic<int> MaxSeverity{LogSeverity::Critical};

// One line at a time: a report of 145 frames and its escapes fit with room to spare. In .bss,
// so it costs no memory until a crash writes it.
char LineBuffer[4 * 1024 * 1024];
std::atomic_flag LineBufferBusy = ATOMIC_FLAG_INIT;

// Milliseconds since the epoch; 5 s and 250000000 ns give 5250. It uses clock_gettime because
// POSIX lists it as async-signal-safe.
qint64 nowMillis()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000 + qint64(now.tv_nsec / 1000000);
}

}  // namespace

void CrashLogState::configure(const ApplicationLoggerConfig& config, const LogEventFilter& filter)
{
    {
        // The lock covers both the swap and the loop, so a site registering at the same time gets
        // its verdict from the old filter and is then updated here, or gets it from the new one.
        QMutexLocker locker(&SiteMutex);
        // Copied before the old filter is deleted, so a failed allocation leaves CurrentFilter
        // valid.
        auto copy = std::make_unique<LogEventFilter>(filter);
        delete CurrentFilter;
        CurrentFilter = copy.release();
        for (CrashLog::Site* site : Sites) {
            if (site != nullptr)
                site->m_matchesFilter.store(matches(*site, *CurrentFilter));
        }
    }
    WriteToConsole.store(config.writeToConsole());
    WriteToFile.store(config.writeToFile());
    FilterEnabled.store(config.filterEnabled());
    MaxSeverity.store(config.maxSeverity().value());
    LogEventUtil::prepareSignalSafeLines();
}

void CrashLogState::setInstalled(bool installed)
{
    Installed.store(installed);
}

bool CrashLogState::isInstalled()
{
    return Installed.load();
}

void CrashLogState::registerSite(CrashLog::Site* site)
{
    QMutexLocker locker(&SiteMutex);
    for (CrashLog::Site*& slot : Sites) {
        if (slot == nullptr) {
            slot = site;
            break;
        }
    }
    // Before the first configure() there is no filter; the verdict stays false until configure()
    // goes through the slots.
    if (CurrentFilter != nullptr)
        site->m_matchesFilter.store(matches(*site, *CurrentFilter));
}

void CrashLogState::unregisterSite(CrashLog::Site* site)
{
    // Clearing the slot keeps a later configure() from storing a verdict in a destroyed site.
    QMutexLocker locker(&SiteMutex);
    for (CrashLog::Site*& slot : Sites) {
        if (slot == site)
            slot = nullptr;
    }
}

// Allocates strings, so it belongs to normal code only. The event has an empty message and file,
// because the verdict is settled before there is a text to match.
bool CrashLogState::matches(const CrashLog::Site& site, const LogEventFilter& filter)
{
    const LogEvent event(LogSeverity::Critical, QString::fromUtf8(site.m_category), QString(),
                         QString::fromUtf8(site.m_function), site.m_line, 0, QString(), 0);
    return filter.isMatch(event);
}

void CrashLogState::writeLine(const CrashLog::Site& site, const LogSeverity& severity,
                              QByteArrayView message, bool quoted)
{
    // The same tests in the same order as ApplicationLoggerImpl::handle: with a maximum of Warning
    // (2), Critical (1) passes and Debug (4) is dropped.
    if (severity.value() > MaxSeverity.load())
        return;
    if (FilterEnabled.load() && !site.m_matchesFilter.load())
        return;
    const bool toConsole = WriteToConsole.load();
    const int logFile = WriteToFile.load() ? LogFileUtil::crashLineFileDescriptor() : -1;
    if (!toConsole && logFile < 0)
        return;
    // A busy buffer drops the line instead of waiting: the holder may be the very thread this
    // handler interrupted, and it would never release it.
    if (LineBufferBusy.test_and_set(std::memory_order_acquire))
        return;
    // Room for the line end is kept back.
    SignalSafeBuffer line(LineBuffer, sizeof LineBuffer - 2);
    LogEventUtil::appendSignalSafeLine(&line, nowMillis(), severity,
                                       QByteArrayView(site.m_shortFunction), site.m_line, message,
                                       quoted);
    std::size_t size = line.size();
    std::memcpy(LineBuffer + size, "\r\n", 2);
    size += 2;
    if (toConsole) {
        // As the console writer does it: a C string, which ends at a zero byte.
        const int stream = severity.value() <= LogSeverity::Warning ? 2 : 1;
        SignalSafeText::writeAll(stream, LineBuffer, ::strnlen(LineBuffer, size));
    }
    // The file gets the full size, including anything after a zero byte.
    if (logFile >= 0)
        SignalSafeText::writeAll(logFile, LineBuffer, size);
    LineBufferBusy.clear(std::memory_order_release);
}

void CrashLogState::writeDefaultHandlerLine(const CrashLog::Site& site, QByteArrayView message,
                                            bool quoted)
{
    if (LineBufferBusy.test_and_set(std::memory_order_acquire))
        return;
    // One byte is held back, so the newline stored at line.size() stays inside the buffer even
    // when the text was cut.
    SignalSafeBuffer line(LineBuffer, sizeof LineBuffer - 1);
    // Qt's default pattern: "%{if-category}%{category}: %{endif}%{message}".
    if (std::strcmp(site.m_category, "default") != 0) {
        line.append(site.m_category);
        line.append(": ");
    }
    if (quoted)
        SignalSafeText::appendQuoted(&line, message.data(), size_t(message.size()));
    else
        line.append(message.data(), size_t(message.size()));
    LineBuffer[line.size()] = '\n';
    SignalSafeText::writeAll(2, LineBuffer, line.size() + 1);
    LineBufferBusy.clear(std::memory_order_release);
}

}  // namespace application_logger_impl

using application_logger_impl::CrashLogState;

// Only the category pointer is kept, so its string must outlive the site. Registration comes last
// because it reads the other members to compute the verdict.
CrashLog::Site::Site(const char* category, const char* function, int line)
    : m_category(category),
      m_function(function),
      m_shortFunction(application_logger_impl::LogEventUtil::shortFunctionName(
                          QString::fromUtf8(function))
                          .toUtf8()),
      m_line(line)
{
    CrashLogState::registerSite(this);
}

CrashLog::Site::~Site()
{
    CrashLogState::unregisterSite(this);
}

void CrashLog::writeCrashReport(const Site& site, QByteArrayView report)
{
    if (!CrashLogState::isInstalled()) {
        CrashLogState::writeDefaultHandlerLine(site, report, false);
        return;
    }
    // The file comes first and does not depend on the severity or filter tests, which can only
    // suppress the lines.
    application_logger_impl::CrashReportUtil::writeSignalSafe(report);
    CrashLogState::writeLine(site, LogSeverity::Critical, report, false);
}

void CrashLog::writeQuotedCritical(const Site& site, QByteArrayView text)
{
    if (!CrashLogState::isInstalled()) {
        CrashLogState::writeDefaultHandlerLine(site, text, true);
        return;
    }
    CrashLogState::writeLine(site, LogSeverity::Critical, text, true);
}
