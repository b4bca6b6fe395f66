#include "TerminationSignalHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_signalReceived{false};

struct HandledSignal
{
    int number;
    const char* name;
};

// SIGHUP is what closing the terminal the server runs in sends.
const HandledSignal kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// Whether the process was started with the signal ignored; nohup starts it so with SIGHUP, and a
// server started that way is meant to outlive its terminal.
bool inheritedAsIgnored(int signalNumber)
{
    struct sigaction current = {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignalHandler::TerminationSignalHandler(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCritical() << "Cannot create the signal pipe; SIGINT, SIGTERM and SIGHUP keep their default action";
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalHandler::onSignalReceived);

    struct sigaction action = {};
    action.sa_handler = &TerminationSignalHandler::handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const HandledSignal& handled : kSignals) {
        if (handled.number == SIGHUP && inheritedAsIgnored(SIGHUP))
            continue;
        ::sigaction(handled.number, &action, nullptr);
    }
}

TerminationSignalHandler::~TerminationSignalHandler()
{
    if (g_pipe[0] < 0)
        return;
    // From here on a signal ends the process at once, as the second one would.
    for (const HandledSignal& handled : kSignals) {
        if (handled.number == SIGHUP && inheritedAsIgnored(SIGHUP))
            continue;
        ::signal(handled.number, SIG_DFL);
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignalHandler::handleSignal(int signalNumber)
{
    if (g_signalReceived.exchange(true)) {
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void TerminationSignalHandler::onSignalReceived()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    m_notifier->setEnabled(false);
    const char* name = "";
    for (const HandledSignal& handled : kSignals) {
        if (handled.number == byte)
            name = handled.name;
    }
    qInfo() << "Stopping on signal" << name;
    QCoreApplication::exit(0);
}
