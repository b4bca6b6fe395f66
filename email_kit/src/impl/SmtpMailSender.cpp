/*
 * Carries one mail through MAIL FROM, RCPT TO, DATA and the content. setState() with a Sending
 * state writes the command and moves on to the matching WaitingFor state; onNewSmtpLine() takes
 * the last line of the reply and picks the next step. A refusal before the content goes through
 * RSET, which clears the session for the next mail. SmtpClientImpl watches stateChanged for Sent
 * or Failed.
 */
#include "SmtpMailSender.h"

#include "MailContentComposer.h"
#include "SmtpSocket.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

namespace email_kit_impl {

namespace {

const QString MailFromCommand = QStringLiteral("MAIL FROM: <%1>\r\n");
const QString ReceiptToCommand = QStringLiteral("RCPT TO: <%1>\r\n");
const QString DataCommand = QStringLiteral("DATA\r\n");
const QByteArray ResetCommand = QByteArrayLiteral("RSET\r\n");

}  // namespace

SmtpMailSender::SmtpMailSender(SmtpSocket* socket, const MailMessageQueueEntry& entry, QObject* parent)
    : QObject(parent)
    , m_smtpSocket(socket)
    , m_entry(entry)
    , m_replyTimer(new QTimer(this))
{
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setInterval(int(socket->timings().replyTimeoutMs));
    // A timeout sets no state here; it goes to the socket, since it concerns the whole session.
    connect(m_replyTimer, &QTimer::timeout, m_smtpSocket, &SmtpSocket::closeOnReplyTimeout);
    connect(m_smtpSocket, &SmtpSocket::newSmtpLine, this, &SmtpMailSender::onNewSmtpLine);
    // Writes MAIL FROM at once, so the socket must already be Ready. The creator connects too late
    // for this first stateChanged, which announces no end.
    setState(SendingMailFrom);
}

bool SmtpMailSender::isPassingState(State state)
{
    return state == SendingMailFrom || state == SendingRecipient || state == SendingData || state == SendingContent
        || state == SendingReset;
}

void SmtpMailSender::setState(const State& state)
{
    if (state == m_state)
        return;
    m_state = state;
    const EmailMessage& message = m_entry.message();
    switch (state) {
    case SendingMailFrom:
        m_smtpSocket->write(MailFromCommand.arg(message.sender().address()).toLatin1());
        m_state = WaitingForMailFromReply;
        break;
    case SendingRecipient:
        m_smtpSocket->write(ReceiptToCommand.arg(message.recipients().at(m_recipientIndex).address()).toLatin1());
        // Counts the recipients already named, so it is also the index of the next one.
        ++m_recipientIndex;
        m_state = WaitingForRecipientReply;
        break;
    case SendingData:
        m_smtpSocket->write(DataCommand.toLatin1());
        m_state = WaitingForDataReply;
        break;
    case SendingContent:
        // Date and boundary are made for each attempt, so a mail that is sent again carries the
        // later time.
        m_smtpSocket->write(MailContentComposer::compose(message, QDateTime::currentDateTime(),
                                                         MailContentComposer::newBoundary()));
        m_state = WaitingForContentReply;
        break;
    case SendingReset:
        m_smtpSocket->write(ResetCommand);
        m_state = WaitingForResetReply;
        break;
    default:
        break;
    }
    // The timer restarts with each command: the limit applies to one reply, not to the whole mail.
    if (m_state == Sent || m_state == Failed || m_state == Idle)
        m_replyTimer->stop();
    else
        m_replyTimer->start();
    if (isPassingState(state) || state == Sent || state == Failed)
        emit stateChanged();
}

void SmtpMailSender::fail(const char* step, int code)
{
    qInfo().nospace() << "SMTP Server " << step << " failed, code: " << code;
    setState(SendingReset);
}

void SmtpMailSender::onNewSmtpLine(const SmtpLine& line)
{
    if (!line.isLastLine())
        return;
    const int code = line.code();
    switch (m_state) {
    case WaitingForMailFromReply:
        if (code != 250)
            fail("MAIL FROM command", code);
        else if (m_entry.message().recipients().isEmpty())
            setState(SendingReset);
        else
            setState(SendingRecipient);
        break;
    case WaitingForRecipientReply:
        // One refused recipient fails the mail for all of them. With two recipients the index is 1
        // at the first reply, which leads to the second RCPT TO, and 2 at the next, which leads to
        // DATA.
        if (code != 250)
            fail("RECEIPT TO command", code);
        else
            setState(m_recipientIndex < m_entry.message().recipients().size() ? SendingRecipient : SendingData);
        break;
    case WaitingForDataReply:
        if (code != 354)
            fail("DATA command", code);
        else
            setState(SendingContent);
        break;
    case WaitingForContentReply:
        // No RSET is needed here, because the reply to the content ends the transaction either
        // way.
        if (code != 250) {
            qInfo().nospace() << "SMTP Server CONTENT sending failed, code: " << code;
            setState(Failed);
        } else {
            setState(Sent);
        }
        break;
    case WaitingForResetReply:
        // The code does not matter: RSET is sent only for a mail that has already failed.
        setState(Failed);
        break;
    default:
        break;
    }
}

}  // namespace email_kit_impl
