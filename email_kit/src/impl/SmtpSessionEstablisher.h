#pragma once

#include "SmtpLine.h"

#include <QMap>
#include <QObject>
#include <QString>

class QTimer;

namespace email_kit_impl {

class SmtpSocket;

// The opening dialogue of one SMTP connection: greeting, EHLO, STARTTLS when required, then
// AUTH PLAIN or AUTH LOGIN. Reports the outcome through its end states; the socket destroys it
// once it sees one. No credential reaches the log.
class SmtpSessionEstablisher : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        // Also held while the TLS handshake after STARTTLS runs.
        WaitingForGreeting = 0,
        SendingEhlo = 1,
        WaitingForEhloReply = 2,
        SendingStartTls = 3,
        WaitingForStartTlsReply = 4,
        SendingAuthPlain = 5,
        SendingAuthLogin = 6,
        WaitingForAuthLoginChallenge = 7,
        SendingAuthLoginUserName = 8,
        SendingAuthLoginPassword = 9,
        WaitingForAuthReply = 10,
        SessionReady = 11,
        AuthFailed = 12,
        EncryptionUnavailable = 13,
        ProtocolFailed = 14,
    };

    // A child of the socket; with Smtps the TLS handshake starts here.
    explicit SmtpSessionEstablisher(SmtpSocket* socket);

    State state() const { return m_state; }

    Q_INVOKABLE void setState(const email_kit_impl::SmtpSessionEstablisher::State& state);

signals:
    void stateChanged();

public slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine& line);

private slots:
    void onEncrypted();

private:
    static bool isPassingState(State state);
    static bool isEndState(State state);
    void handleLastLine(const SmtpLine& line);
    void chooseAfterEhlo();
    void write(const QByteArray& bytes);
    void startEncryption();

    SmtpSocket* m_smtpSocket;
    State m_state = WaitingForGreeting;
    QMap<QString, QString> m_extensions;
    // Between the 220 to STARTTLS and the end of the handshake no line counts.
    bool m_isAwaitingEncryption = false;
    QTimer* m_replyTimer;
};

}  // namespace email_kit_impl
