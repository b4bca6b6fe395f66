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
    if (isRunning() && !m_process.waitForFinished(timeoutMs)) {
        readOutput();
        return false;
    }
    readOutput();
    return true;
}

bool ServerProcess::sendSignal(int signalNumber)
{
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
