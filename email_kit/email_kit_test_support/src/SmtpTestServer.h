#pragma once

#include "TestUtil.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class SslCertificateChain;

// aiosmtpd on 127.0.0.1, run by tests/smtp_test_server.py in the mode a test asks for. Every
// connection, command and delivered message is read back from the script's log.
class SmtpTestServer
{
public:
    enum class Mode { StartTls, Smtps, Plain };

    struct Options
    {
        Mode mode = Mode::StartTls;
        // The chain the server presents; the trusted "localhost" chain when null.
        const SslCertificateChain* chain = nullptr;
        QString authMechanisms = QStringLiteral("PLAIN,LOGIN");
        QStringList refusedRecipients;
        int closeAfterData = 0;
        // 0: a free port.
        quint16 port = 0;
    };

    explicit SmtpTestServer(const Options& options);
    ~SmtpTestServer();

    bool start(QString* error);
    quint16 port() const { return m_port; }
    static QString userName() { return QStringLiteral("mailer"); }
    static QString password() { return QStringLiteral("S3cret-pass!"); }

    QList<QJsonObject> records() const;
    QList<QJsonObject> records(const QString& event) const;
    // Command names in order ("EHLO", "STARTTLS", ...).
    QStringList commandNames() const;
    // The contents of the delivered messages, as the server got them after DATA.
    QList<QByteArray> deliveredContents() const;

private:
    Options m_options;
    test_support::TempDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
