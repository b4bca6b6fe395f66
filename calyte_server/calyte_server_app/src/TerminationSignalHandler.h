#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop with exit code 0 on SIGINT, SIGTERM or SIGHUP (unless SIGHUP was ignored at
// start, as under nohup), so that the shutdown order runs: the turn's writes are committed and the
// cache snapshot saved. The signal handler only writes to a pipe that the main thread reads. A
// second signal, while the first is being served, ends the process at once by the signal's default
// action. One instance per process.
class TerminationSignalHandler : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignalHandler(QObject* parent);
    ~TerminationSignalHandler() override;

private slots:
    void onSignalReceived();

private:
    static void handleSignal(int signalNumber);

    QSocketNotifier* m_notifier = nullptr;
};
