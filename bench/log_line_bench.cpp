// The cost of a log line's text: LINES events of a few typical functions and messages, each made
// into its UTF-8 line by the logger's one-buffer builder and, as the baseline of the same run, by
// composing the text as a QString and converting it. Prints nanoseconds per line of both, their
// ratio and the allocations each makes per line (counted through malloc and realloc).
//
//   log_line_bench [LINES]    default: 200000
#include "LogEvent.h"
#include "LogEventUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

// Qt's containers and operator new allocate through these.
void* malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* realloc(void* p, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace {

using application_logger_impl::LogEventUtil;

struct Figure
{
    double nsPerLine = 0;
    double allocationsPerLine = 0;
    long long bytes = 0;
};

template <typename Make>
Figure measure(const std::vector<LogEvent>& events, int lines, Make make)
{
    Figure figure;
    const long long allocationsBefore = g_allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i)
        figure.bytes += make(events[size_t(i) % events.size()]).size();
    figure.nsPerLine = double(timer.nsecsElapsed()) / lines;
    figure.allocationsPerLine = double(g_allocations.load() - allocationsBefore) / lines;
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (lines <= 0)
        return 2;

    // Events a millisecond apart, as a wave of session ends writes them.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    const struct
    {
        const char* function;
        const char* message;
    } samples[] = {
        {"void UserSession::onLastTcpConnectionForThisSessionIsAboutToBeDestroyed()",
         "The LinuxDesktop client UserSession will be deleted because the last TcpConnection with the client was "
         "destroyed."},
        {"virtual UserSession::~UserSession()", "UserSession destroyed for user \"load-user-17\" (LinuxDesktop)"},
        {"virtual TcpConnection::~TcpConnection()", "TcpConnection destroyed"},
        {"void network_message_processor_impl::LoginRequestHandler::onLoginRoutineDone()",
         "[pre]Login succeeded[/pre] for \"load-user-17\" from 127.0.0.1"},
    };
    std::vector<LogEvent> events;
    for (int i = 0; i < 4000; ++i) {
        const auto& sample = samples[i % 4];
        events.emplace_back(LogSeverity::Debug, QStringLiteral("default"), QStringLiteral("UserSession.cpp"),
                            QString::fromUtf8(sample.function), 40 + i % 4, 2, QString::fromUtf8(sample.message),
                            start + i);
    }

    // Warm both once, then measure each twice, alternating.
    measure(events, 4000, [](const LogEvent& e) { return LogEventUtil::toPlainText(e).toUtf8(); });
    measure(events, 4000, [](const LogEvent& e) { return LogEventUtil::toUtf8PlainText(e); });
    // The faster of two rounds of each, alternating.
    Figure composed;
    Figure built;
    for (int round = 0; round < 2; ++round) {
        const Figure a = measure(events, lines, [](const LogEvent& e) { return LogEventUtil::toPlainText(e).toUtf8(); });
        const Figure b = measure(events, lines, [](const LogEvent& e) { return LogEventUtil::toUtf8PlainText(e); });
        if (round == 0 || a.nsPerLine < composed.nsPerLine)
            composed = a;
        if (round == 0 || b.nsPerLine < built.nsPerLine)
            built = b;
    }
    if (composed.bytes != built.bytes) {
        std::fprintf(stderr, "the two forms differ in length: %lld against %lld bytes\n", composed.bytes, built.bytes);
        return 1;
    }
    std::printf("%d log lines of %.0f bytes on average:\n", lines, double(built.bytes) / lines);
    std::printf("  composed as a QString, then converted (baseline): %8.0f ns/line, %5.1f allocations/line\n",
                composed.nsPerLine, composed.allocationsPerLine);
    std::printf("  built in one UTF-8 buffer:                         %8.0f ns/line, %5.1f allocations/line\n",
                built.nsPerLine, built.allocationsPerLine);
    std::printf("  ratio built / composed: %.2f\n", built.nsPerLine / composed.nsPerLine);
    return 0;
}
