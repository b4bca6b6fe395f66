#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>

namespace application_logger_impl {
class CrashLogState;
}

// What a fatal-signal handler may use of the logger. Every call here is async-signal-safe: it
// takes no lock and allocates nothing, and writes with write(2) what the logger prepared
// beforehand. A crash while another thread holds the logger, or while the crashing thread is
// inside the allocator, therefore still leaves its report and its lines.
//
// The lines are those the logger writes for the same Qt message, to the console and to the
// log file open at the time; the in-memory tail and the logEvent signal do not see them. Until
// the logger is installed (and after the application object has gone), they are written as
// Qt's default message handler writes them, and no report file is made.
class CrashLog
{
public:
    // A place in the code that logs from a signal handler. Defined before any crash (at
    // namespace scope), so that its short function name and the logger filter's verdict on it
    // are ready. `function` is the signature as Q_FUNC_INFO gives it.
    class Site
    {
    public:
        Site(const char* category, const char* function, int line);
        ~Site();
        Site(const Site&) = delete;
        Site& operator=(const Site&) = delete;

        int line() const { return m_line; }

    private:
        friend class application_logger_impl::CrashLogState;

        const char* m_category;
        QByteArray m_function;
        QByteArray m_shortFunction;
        int m_line;
        std::atomic<bool> m_matchesFilter{false};
    };

    // A crash report file with the report text, its debug line, and the text as a critical
    // line: what the logger makes of a critical message in category "crash".
    static void writeCrashReport(const Site& site, QByteArrayView report);
    // A critical line of the text as `qCritical() << text` logs it: a quoted string, whose
    // escapes the logger turns back.
    static void writeQuotedCritical(const Site& site, QByteArrayView text);
};
