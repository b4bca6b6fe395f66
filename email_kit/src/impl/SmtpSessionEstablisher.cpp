/*
 * Carries an SMTP connection from the server's greeting to an accepted login, as a state machine
 * driven by reply lines. onNewSmtpLine() collects the extensions of the EHLO reply and hands the
 * last line of a reply to handleLastLine(), which picks the next state. setState() writes that
 * state's command and moves straight on to the matching waiting state. With STARTTLS the dialogue
 * goes through EHLO twice, before and after the handshake. One timer covers the waits, and its
 * expiry closes the connection through the socket.
 */
#include "SmtpSessionEstablisher.h"

#include "SmtpSocket.h"

#include <QDebug>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>

namespace email_kit_impl {

SmtpSessionEstablisher::SmtpSessionEstablisher(SmtpSocket* socket)
    : QObject(socket)
    , m_smtpSocket(socket)
    , m_replyTimer(new QTimer(this))
{
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setInterval(int(socket->timings().replyTimeoutMs));
    connect(m_replyTimer, &QTimer::timeout, m_smtpSocket, &SmtpSocket::closeOnReplyTimeout);
    connect(m_smtpSocket, &SmtpSocket::newSmtpLine, this, &SmtpSessionEstablisher::onNewSmtpLine);

    const bool isSmtps = socket->config().connectionSecurity() == SmtpClientConfig::Smtps;
    qInfo().nospace().noquote() << "Starting " << (isSmtps ? "SMTPS" : "SMTP") << " session...";
    // The server speaks first, so the wait for its greeting starts now. With SMTPS the same
    // interval has to cover the TLS handshake as well.
    m_replyTimer->start();
    if (isSmtps)
        startEncryption();
}

// Passing states are those in which setState() writes a command and moves on within the same call,
// so m_state does not rest in them.
bool SmtpSessionEstablisher::isPassingState(State state)
{
    switch (state) {
    case SendingEhlo:
    case SendingStartTls:
    case SendingAuthPlain:
    case SendingAuthLogin:
    case SendingAuthLoginUserName:
    case SendingAuthLoginPassword:
        return true;
    default:
        return false;
    }
}

bool SmtpSessionEstablisher::isEndState(State state)
{
    return state == SessionReady || state == AuthFailed || state == EncryptionUnavailable || state == ProtocolFailed;
}

void SmtpSessionEstablisher::write(const QByteArray& bytes)
{
    // sslSocket() is null once the connection has closed, and this object can outlive that for a
    // moment because it is deleted with deleteLater().
    if (QSslSocket* socket = m_smtpSocket->sslSocket())
        socket->write(bytes);
}

void SmtpSessionEstablisher::startEncryption()
{
    qInfo() << "Starting client encryption...";
    QSslSocket* socket = m_smtpSocket->sslSocket();
    if (socket == nullptr)
        return;
    // Only the STARTTLS handshake is followed by a new EHLO from onEncrypted(). With SMTPS the
    // handshake comes before the greeting, whose 220 then triggers the first EHLO.
    if (m_state == WaitingForGreeting && socket->mode() == QSslSocket::UnencryptedMode
        && m_smtpSocket->config().connectionSecurity() == SmtpClientConfig::StartTls) {
        // What came in plain text behind the 220 is no answer of the server's (RFC 3207 section 6).
        socket->readAll();
        m_isAwaitingEncryption = true;
        connect(socket, &QSslSocket::encrypted, this, &SmtpSessionEstablisher::onEncrypted);
    }
    // Returns before the handshake is done. Success arrives through encrypted(), failure through
    // the socket's error signals, which SmtpSocket handles.
    socket->startClientEncryption();
}

void SmtpSessionEstablisher::onEncrypted()
{
    // With the flag still set, onNewSmtpLine() would drop the reply to the new EHLO and the reply
    // timer would end the connection.
    m_isAwaitingEncryption = false;
    setState(SendingEhlo);
}

void SmtpSessionEstablisher::setState(const State& state)
{
    if (state == m_state)
        return;
    m_state = state;
    const QString& host = m_smtpSocket->config().host();
    const QString& userName = m_smtpSocket->config().userName();
    const QString& password = m_smtpSocket->config().password();
    switch (state) {
    case SendingEhlo:
        qInfo() << "Sending EHLO message...";
        // The list from before STARTTLS must not survive: the server may offer other mechanisms
        // once the channel is encrypted.
        m_extensions.clear();
        write("EHLO " + host.toUtf8() + "\r\n");
        m_state = WaitingForEhloReply;
        break;
    case SendingStartTls:
        qInfo() << "Sending STARTTLS command...";
        write("STARTTLS\r\n");
        m_state = WaitingForStartTlsReply;
        break;
    case SendingAuthPlain:
        qInfo() << "Starting AUTH PLAIN...";
        // The credentials are joined as NUL, user name, NUL, password and then encoded: user "u"
        // with password "p" gives "AHUAcA==".
        write("AUTH PLAIN " + ('\0' + userName.toUtf8() + '\0' + password.toUtf8()).toBase64() + "\r\n");
        m_state = WaitingForAuthReply;
        break;
    case SendingAuthLogin:
        qInfo() << "Starting AUTH LOGIN...";
        write("AUTH LOGIN\r\n");
        m_state = WaitingForAuthLoginChallenge;
        break;
    case SendingAuthLoginUserName:
        qInfo() << "Sending AUTH LOGIN USERNAME credential";
        write(userName.toUtf8().toBase64() + "\r\n");
        // The password prompt is awaited in the same state as the user name prompt; the text of
        // the challenge tells them apart.
        m_state = WaitingForAuthLoginChallenge;
        break;
    case SendingAuthLoginPassword:
        qInfo() << "Sending AUTH LOGIN PASSWORD credential";
        write(password.toUtf8().toBase64() + "\r\n");
        m_state = WaitingForAuthReply;
        break;
    default:
        break;
    }
    // Every state but the end states awaits a reply (or, after STARTTLS, the handshake).
    if (isEndState(m_state))
        m_replyTimer->stop();
    else
        m_replyTimer->start();
    // Tests the requested state, because m_state has already moved on: after SendingEhlo a
    // listener that calls state() reads WaitingForEhloReply.
    if (isPassingState(state) || isEndState(state))
        emit stateChanged();
}

void SmtpSessionEstablisher::onNewSmtpLine(const SmtpLine& line)
{
    if (m_isAwaitingEncryption)
        return;
    // Stored before the last-line check, since the last line of the reply names an extension too
    // and chooseAfterEhlo() needs the full map.
    if (m_state == WaitingForEhloReply)
        m_extensions.insert(line.keyword(), line.parameters());
    if (line.isLastLine())
        handleLastLine(line);
}

void SmtpSessionEstablisher::handleLastLine(const SmtpLine& line)
{
    switch (m_state) {
    case WaitingForGreeting:
        if (line.code() == 220) {
            setState(SendingEhlo);
        } else {
            qInfo().nospace() << "SMTP Server opening message failure, code: " << line.code();
            setState(ProtocolFailed);
        }
        break;
    case WaitingForEhloReply:
        if (line.code() == 250) {
            qInfo().nospace() << "SMTP EHLO success. Available extensions: " << m_extensions;
            chooseAfterEhlo();
        } else {
            qWarning().nospace() << "SMTP EHLO failed, code: " << line.code();
            setState(ProtocolFailed);
        }
        break;
    case WaitingForStartTlsReply:
        if (line.code() == 220) {
            // Set directly, as there is no command to write, so the timer has to be restarted by
            // hand. startEncryption() relies on this state to recognise the STARTTLS case.
            m_state = WaitingForGreeting;
            m_replyTimer->start();
            startEncryption();
        } else {
            qWarning().nospace() << "SMTP STARTTLS procedure failed, code: " << line.code();
            setState(ProtocolFailed);
        }
        break;
    case WaitingForAuthLoginChallenge:
        if (line.code() == 334) {
            // The prompt comes in Base64: "VXNlcm5hbWU6" decodes to "Username:", which matches
            // USERNAME because case and the trailing colon do not count.
            const QString challenge = QString::fromUtf8(QByteArray::fromBase64(line.keyword().toLatin1()));
            if (challenge.startsWith(QLatin1String("USERNAME"), Qt::CaseInsensitive)) {
                setState(SendingAuthLoginUserName);
            } else if (challenge.startsWith(QLatin1String("PASSWORD"), Qt::CaseInsensitive)) {
                setState(SendingAuthLoginPassword);
            } else {
                qWarning().nospace().noquote()
                    << "SMTP AUTH LOGIN procedure failed, server requested unknown credential: " << challenge;
                setState(ProtocolFailed);
            }
        } else {
            qWarning().nospace() << "SMTP AUTH LOGIN procedure failed, code: " << line.code();
            setState(ProtocolFailed);
        }
        break;
    case WaitingForAuthReply:
        if (line.code() == 235) {
            qInfo() << "SMTP session ready..";
            setState(SessionReady);
        } else {
            qWarning().nospace() << "SMTP AUTH procedure failed, code: " << line.code();
            setState(AuthFailed);
        }
        break;
    default:
        break;
    }
}

void SmtpSessionEstablisher::chooseAfterEhlo()
{
    const SmtpClientConfig& config = m_smtpSocket->config();
    const QSslSocket* socket = m_smtpSocket->sslSocket();
    // On the second EHLO it is isEncrypted() that leads on to the login; without it a required
    // STARTTLS would be looked for again.
    if (config.connectionSecurity() != SmtpClientConfig::StartTls || config.isUnencryptedConnectionAllowed()
        || (socket != nullptr && socket->isEncrypted())) {
        const QStringList mechanisms =
            m_extensions.value(QStringLiteral("AUTH")).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Compares whole words, so "LOGIN PLAIN" selects PLAIN. Without an AUTH line the list is
        // empty and AUTH LOGIN is tried.
        setState(mechanisms.contains(QStringLiteral("PLAIN")) ? SendingAuthPlain : SendingAuthLogin);
    } else if (m_extensions.contains(QStringLiteral("STARTTLS"))) {
        setState(SendingStartTls);
    } else {
        qWarning() << "SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted connection";
        setState(EncryptionUnavailable);
    }
}

}  // namespace email_kit_impl
