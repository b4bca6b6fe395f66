/*
 * Runs an SMTP server script as a child process and reads back what it saw. start() writes the
 * certificate files, launches the script and waits for its ready line, which carries the port. The
 * script logs JSON lines into the temporary directory, and each query reads that file anew, so
 * results grow while the server runs.
 */
#include "SmtpTestServer.h"

#include "SslCertificateChain.h"
#include "TestCertificates.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int StartTimeoutMs = 15000;

// A short write counts as failure, so the script is not started with a truncated certificate or
// key.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

}  // namespace

SmtpTestServer::SmtpTestServer(const Options& options)
    : m_options(options)
{
}

SmtpTestServer::~SmtpTestServer()
{
    // The server does not end by itself when the test is done; waiting after the kill reaps it
    // before the QProcess is destroyed.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

// Returns true once the server has reported its port. On failure the reason goes to *error, which
// must not be null.
bool SmtpTestServer::start(QString* error)
{
    const SslCertificateChain& chain =
        m_options.chain != nullptr ? *m_options.chain : test_support::TestCertificates::localhost();
    QByteArray certificates;
    // The PEM blocks are joined in chain order into a single file.
    for (const QSslCertificate& certificate : chain.certificates())
        certificates += certificate.toPem();
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    if (!writeFile(certPath, certificates) || !writeFile(keyPath, chain.privateKey().toPem())) {
        *error = QStringLiteral("Cannot write the certificate files");
        return false;
    }
    const char* mode = m_options.mode == Mode::StartTls ? "starttls" : m_options.mode == Mode::Smtps ? "smtps" : "plain";
    QStringList arguments{QStringLiteral(CALYTE_SMTP_TEST_SERVER),
                          QStringLiteral("--port"), QString::number(m_options.port),
                          QStringLiteral("--mode"), QString::fromLatin1(mode),
                          QStringLiteral("--cert"), certPath,
                          QStringLiteral("--key"), keyPath,
                          QStringLiteral("--auth"), m_options.authMechanisms,
                          QStringLiteral("--user"), userName(),
                          QStringLiteral("--password"), password(),
                          QStringLiteral("--close-after-data"), QString::number(m_options.closeAfterData),
                          QStringLiteral("--log"), m_dir.filePath(QStringLiteral("log.jsonl"))};
    for (const QString& recipient : m_options.refusedRecipients)
        arguments << QStringLiteral("--refuse") << recipient;
    m_process = std::make_unique<QProcess>();
    m_process->start(QStringLiteral(CALYTE_SYSTEM_PYTHON3), arguments);
    QDeadlineTimer deadline(StartTimeoutMs);
    // Ends on a complete line, on the script's exit or after 15 seconds. The short waits let an
    // early exit be noticed without using up the whole time.
    while (!deadline.hasExpired() && !m_process->canReadLine() && m_process->state() != QProcess::NotRunning)
        m_process->waitForReadyRead(100);
    const QByteArray line = m_process->readLine().trimmed();
    // After a timeout or a crash the line is empty or something else, and the script's error
    // output then explains the failure.
    if (!line.startsWith("READY ")) {
        *error = QStringLiteral("The SMTP test server did not start: ") + QString::fromUtf8(line)
            + QString::fromUtf8(m_process->readAllStandardError());
        return false;
    }
    // Skips the six characters of "READY ": "READY 2525" gives 2525. With a requested port of 0,
    // this is how the port actually chosen becomes known.
    m_port = quint16(line.mid(6).toUInt());
    return true;
}

QList<QJsonObject> SmtpTestServer::records() const
{
    QFile file(m_dir.filePath(QStringLiteral("log.jsonl")));
    QList<QJsonObject> result;
    // No log file yet means no records, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The newline after the last record leaves an empty piece in the split, which would
        // otherwise become an empty object.
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

QList<QJsonObject> SmtpTestServer::records(const QString& event) const
{
    QList<QJsonObject> result;
    for (const QJsonObject& record : records()) {
        if (record.value(QStringLiteral("event")).toString() == event)
            result.append(record);
    }
    return result;
}

QStringList SmtpTestServer::commandNames() const
{
    QStringList names;
    for (const QJsonObject& record : records(QStringLiteral("command")))
        names.append(record.value(QStringLiteral("name")).toString());
    return names;
}

QList<QByteArray> SmtpTestServer::deliveredContents() const
{
    QList<QByteArray> contents;
    // The log carries contents in base64, so arbitrary mail bytes survive the JSON text.
    for (const QJsonObject& record : records(QStringLiteral("message")))
        contents.append(QByteArray::fromBase64(record.value(QStringLiteral("content")).toString().toLatin1()));
    return contents;
}
