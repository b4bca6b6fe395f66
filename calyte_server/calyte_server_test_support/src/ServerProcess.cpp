/*
 * Runs the server as a child process and follows it through its printed text, which gathers in one
 * buffer that each start empties. The waits work by polling: read what has arrived, look for the
 * text, check the deadline and the child, then sleep for at most 100 ms. The port is found by
 * reading the listener's line and, for a port the system picks, by following the UDP relay's bind
 * as well, with a restart when that bind fails. A start must come before the waits, as the restart
 * reuses its arguments.
 */
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <csignal>
#include <sys/types.h>

namespace test_support {

ServerProcess::ServerProcess(const QString& executablePath)
    : m_executablePath(executablePath)
    , m_workingDirectory(m_dir.path())
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    // Both channels share one stream, so one search covers log lines and error text alike.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Crash reports and default log files stay inside the temporary directory.
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
}

ServerProcess::~ServerProcess()
{
    if (isRunning())
        kill();
}

QStringList ServerProcess::defaultArgs() const
{
    return {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"), storageDir()};
}

bool ServerProcess::start(const QStringList& arguments)
{
    m_arguments = arguments;
    // Lines of an earlier run must not satisfy a wait on the new one; the restart in
    // waitForListeningPort relies on this.
    m_output.clear();
    m_process.setWorkingDirectory(m_workingDirectory);
    m_process.setProcessEnvironment(m_environment);
    m_process.start(m_executablePath, arguments);
    return m_process.waitForStarted(DefaultTimeoutMs);
}

bool ServerProcess::run(const QStringList& arguments, int timeoutMs)
{
    if (!start(arguments))
        return false;
    if (waitForFinished(timeoutMs))
        return true;
    kill();
    return false;
}

bool ServerProcess::waitForOutput(const QString& text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        readOutput();
        // Decoding the whole buffer each time keeps a UTF-8 character intact even when its bytes
        // came in two reads.
        if (QString::fromUtf8(m_output).contains(text))
            return true;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || !isRunning())
            return false;
        m_process.waitForReadyRead(int(qMin<qint64>(left, 100)));
    }
}

quint16 ServerProcess::waitForListeningPort(int timeoutMs)
{
    // On a port the system picks, the UDP relay then binds the number the listener got, which
    // another process may hold: the server ends with status 1, and starts again on a new port.
    constexpr int Attempts = 3;
    const qsizetype listen = m_arguments.indexOf(QStringLiteral("--listen"));
    const QString address = listen >= 0 && listen + 1 < m_arguments.size() ? m_arguments.at(listen + 1) : QString();
    QElapsedTimer timer;
    timer.start();
    const auto left = [&] { return int(qMax<qint64>(0, timeoutMs - timer.elapsed())); };
    for (int attempt = 1;; ++attempt) {
        const quint16 port = listeningPort(left());
        if (port == 0 || !address.endsWith(QStringLiteral(":0")) || attempt == Attempts)
            return port;
        const QString hostPort = address.chopped(1) + QString::number(port);
        const QString bound = QStringLiteral("Successfully bound to ") + hostPort + QLatin1Char('.');
        const QString failed = QStringLiteral("Failed to bind UDP socket to: \"") + hostPort + QLatin1Char('"');
        for (;;) {
            const QString text = output();
            // Without a bind line the port is still returned when time runs out or the child ends;
            // only the failure line leads to a restart.
            if (text.contains(bound) || left() == 0 || (!text.contains(failed) && !isRunning()))
                return port;
            if (text.contains(failed))
                break;
            m_process.waitForReadyRead(qMin(left(), 100));
        }
        // The failed child must end first, since one QProcess runs one child at a time. All
        // attempts share the one deadline.
        if (!waitForFinished(left()) || !start(m_arguments))
            return 0;
    }
}

quint16 ServerProcess::listeningPort(int timeoutMs)
{
    static const QString line = QStringLiteral("TcpListener is waiting for incoming connections, address: ");
    QElapsedTimer timer;
    timer.start();
    if (!waitForOutput(line, timeoutMs))
        return 0;
    for (;;) {
        // host:port, then " ..."; the line may still be arriving.
        const QString text = output();
        const qsizetype at = text.indexOf(line) + line.size();
        const qsizetype end = text.indexOf(QStringLiteral(" ..."), at);
        // Taking the part after the last colon also suits an IPv6 host: [::1]:40123 gives 40123.
        if (end >= 0)
            return quint16(text.mid(at, end - at).section(QLatin1Char(':'), -1).toUInt());
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || !isRunning())
            return 0;
        m_process.waitForReadyRead(int(qMin<qint64>(left, 100)));
    }
}

bool ServerProcess::waitForFinished(int timeoutMs)
{
    // QProcess::waitForFinished returns false for a process that has already ended, so isRunning
    // is asked first.
    if (isRunning() && !m_process.waitForFinished(timeoutMs)) {
        readOutput();
        return false;
    }
    readOutput();
    return true;
}

bool ServerProcess::sendSignal(int signalNumber)
{
    // The process id is 0 when nothing runs, and kill with pid 0 would signal the test's own
    // process group.
    return isRunning() && ::kill(pid_t(m_process.processId()), signalNumber) == 0;
}

void ServerProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(DefaultTimeoutMs);
    readOutput();
}

QString ServerProcess::output()
{
    readOutput();
    return QString::fromUtf8(m_output);
}

int ServerProcess::outputCount(const QString& text)
{
    return int(output().count(text));
}

void ServerProcess::readOutput()
{
    m_output += m_process.readAll();
}

}  // namespace test_support
