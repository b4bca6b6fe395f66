/*
 * Drives the openssl command to build small certificate trees in one directory. makeCa() gives a
 * root, and issue() signs further certificates with it, finding the issuer's .pem and .key files
 * by name, so the issuer has to be made first. The commands hand their results to one another
 * through files, and the text of a failed command is kept for lastError().
 */
#include "CryptoTestPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// The -nodes option leaves the key unencrypted, so no command stops to ask for a pass phrase.
const QStringList kKeyOptions = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

CryptoTestPki::CryptoTestPki(const QString& dir)
    : m_dir(dir)
    , m_nextSerial(1000)
{
}

bool CryptoTestPki::run(const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to read, a command that prompts gets end of file rather than waiting out the
    // timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("openssl"), arguments);
    // Also false when the program could not be started, so a missing openssl ends here too.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        m_lastError = QStringLiteral("openssl did not finish: ") + arguments.join(' ');
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = arguments.join(' ') + QStringLiteral(": ") + QString::fromUtf8(process.readAll());
        return false;
    }
    return true;
}

bool CryptoTestPki::makeCa(const QString& name)
{
    return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kKeyOptions
               + QStringList{QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"), name + ".pem",
                             QStringLiteral("-subj"), "/CN=" + name, QStringLiteral("-days"), QStringLiteral("2"),
                             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                             QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool CryptoTestPki::issue(const QString& name, const QString& issuer, bool isCa)
{
    // Given to the signing step in a file, since x509 -req does not by default copy extensions
    // from the request. The server form names the loopback address so that a client's host check
    // accepts it.
    const QByteArray extensions = isCa
        ? QByteArray("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n")
        : QByteArray("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
    if (!write(name + ".ext", extensions))
        return false;
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + kKeyOptions
             + QStringList{QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"), name + ".csr",
                           QStringLiteral("-subj"), "/CN=" + name}))
        return false;
    // Serials run 1000, 1001 and so on, so two certificates of one issuer do not share a number.
    return run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + ".csr",
                QStringLiteral("-CA"), issuer + ".pem", QStringLiteral("-CAkey"), issuer + ".key",
                QStringLiteral("-set_serial"), QString::number(m_nextSerial++), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), name + ".ext", QStringLiteral("-out"),
                name + ".pem"});
}

QString CryptoTestPki::path(const QString& fileName) const
{
    return QDir(m_dir).filePath(fileName);
}

// An unreadable file and an empty one both give an empty array.
QByteArray CryptoTestPki::read(const QString& fileName) const
{
    QFile file(path(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool CryptoTestPki::write(const QString& fileName, const QByteArray& data) const
{
    QFile file(path(fileName));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
