#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace bench_support {

// The server process of a benchmark: its own storage in a temporary directory, an administrator
// "admin", a port of its choosing on 127.0.0.1, and its output going to a file, so that a server
// that logs much never blocks on a pipe nobody reads.
class BenchServer
{
public:
    static constexpr int kTimeoutMs = 30000;

    ~BenchServer() { stop(); }

    // False, with the server's output on stderr, when it did not listen within two minutes. Called
    // again, it stops the server and starts it anew on the same storage.
    bool start(const QString& path, const QByteArray& adminPassword)
    {
        stop();
        m_port = 0;
        m_logPath = m_dir.filePath(QStringLiteral("server.log"));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_logPath);
        m_process.start(path, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"),
                               storageDir(), QStringLiteral("--create-admin"),
                               QStringLiteral("--username"), QStringLiteral("admin"), QStringLiteral("--password"),
                               QString::fromLatin1(adminPassword)});
        const QRegularExpression listening(QStringLiteral("waiting for incoming connections, address: 127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer timer;
        timer.start();
        while (m_port == 0 && timer.elapsed() < 120000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForFinished(100);
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(log()));
            if (match.hasMatch())
                m_port = quint16(match.captured(1).toUInt());
        }
        if (m_port == 0)
            std::fprintf(stderr, "the server did not start:\n%s\n", log().constData());
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(kTimeoutMs);
    }

    quint16 port() const { return m_port; }
    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }
    qint64 processId() const { return m_process.processId(); }

    QByteArray log() const
    {
        QFile file(m_logPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    qint64 logLines() const { return log().count('\n'); }

    qint64 residentBytes() const
    {
        QFile file(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(file.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : 0;
    }

    // User and system CPU of the whole process.
    double cpuSeconds() const
    {
        QFile file(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = file.readAll();
        // The fields after the command name, which is in parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_logPath;
    quint16 m_port = 0;
};

}  // namespace bench_support
