#pragma once

#include "TestUtil.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test_support {

// The built server program run as a child process of a test: a temporary directory of its own
// (the storage directory inside it by default), its standard output and error captured together,
// signals, and a time-out on every wait. A child still running when the object goes is killed.
class ServerProcess
{
public:
    static constexpr int DefaultTimeoutMs = 20000;
    // A first start makes its certificate's key, which takes long under the sanitizers on a busy
    // machine.
    static constexpr int StartTimeoutMs = 120000;

    explicit ServerProcess(const QString& executablePath);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The temporary directory, and the storage directory that defaultArgs() names inside it.
    QString dir() const { return m_dir.path(); }
    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }
    QString databaseFilePath() const { return storageDir() + QStringLiteral("/calyte_server_database_v9.db"); }
    // --listen on a loopback port the system picks and --storage-dir with storageDir().
    QStringList defaultArgs() const;

    // Defaults to the temporary directory.
    void setWorkingDirectory(const QString& path) { m_workingDirectory = path; }
    void setEnvironmentValue(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // False when the program did not start in time.
    bool start(const QStringList& arguments);
    // Starts and waits for the end; false when it did not end in time (the child is killed then).
    bool run(const QStringList& arguments, int timeoutMs = DefaultTimeoutMs);

    // Waits until the captured output holds the text; false on the time-out or an earlier end.
    bool waitForOutput(const QString& text, int timeoutMs = DefaultTimeoutMs);
    // The port of the "waiting for incoming connections" line; 0 on the time-out or an earlier end.
    // On a port the system picks (--listen host:0), also once the UDP relay has bound the same
    // number; a server whose relay could not is started again, up to three times in all.
    quint16 waitForListeningPort(int timeoutMs = StartTimeoutMs);
    // False when it is still running after the time-out.
    bool waitForFinished(int timeoutMs = DefaultTimeoutMs);
    bool sendSignal(int signalNumber);
    // SIGKILL, then waits.
    void kill();

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    // Only meaningful once finished.
    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    // Everything read so far from both channels.
    QString output();
    int outputCount(const QString& text);

private:
    quint16 listeningPort(int timeoutMs);
    void readOutput();

    TempDir m_dir;
    QString m_executablePath;
    QString m_workingDirectory;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QStringList m_arguments;
    QByteArray m_output;
};

}  // namespace test_support
