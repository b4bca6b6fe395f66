/*
 * Queues messages and sends them one at a time while the socket is Ready. send(), a finished mail
 * and a socket that turns Ready all lead to handlePendingMailMessageQueue(), which moves the first
 * entry into m_currentEntry and gives it to a new SmtpMailSender. The sender's end is reported
 * with the entry's tag and starts the next one. If the socket leaves Ready, the mail in flight
 * returns to the front of the queue.
 */
#include "SmtpClientImpl.h"

#include "MailMessageQueueBackupper.h"
#include "SmtpMailSender.h"

#include <QDebug>
#include <utility>

namespace email_kit_impl {

namespace {

// An address goes raw into MAIL FROM, RCPT TO and the From:/To: headers.
bool isSafeAddress(const QString& address)
{
    // A CR or LF would end the command or header line, and an angle bracket would break the "<%1>"
    // around the address. An empty address passes.
    for (const QChar c : address) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0) || c == QLatin1Char('<')
            || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

}  // namespace

SmtpClientImpl::SmtpClientImpl(const SmtpClientConfig& config, const QString& identifier, QObject* parent,
                               const SmtpTimings& timings)
    : SmtpClient(parent)
    , m_config(config)
    , m_identifier(identifier)
    , m_smtpSocket(new SmtpSocket(config, this, timings))
{
    // Restored messages come before anything send() adds, and wait for the socket to become Ready.
    m_queue = MailMessageQueueBackupper::restore(identifier);
    connect(m_smtpSocket, &SmtpSocket::stateChanged, this, &SmtpClientImpl::onSmtpSocketStateChanged);
}

SmtpClientImpl::~SmtpClientImpl()
{
    MailMessageQueueBackupper::backup(m_identifier, m_queue);
    // Both objects are disconnected before deletion, so no signal of theirs reaches a
    // half-destroyed client. The sender goes first because it uses the socket.
    if (m_mailSender)
        m_mailSender->disconnect(this);
    delete m_mailSender;
    m_smtpSocket->disconnect(this);
    delete m_smtpSocket;
}

bool SmtpClientImpl::isAcceptable(const SmtpClientConfig& config, const EmailMessage& message)
{
    if (message.isNull()) {
        qWarning() << "Mail message is null";
        return false;
    }
    if (config.isNull()) {
        qCritical() << "SMTP config is is null";
        return false;
    }
    if (message.recipients().isEmpty()) {
        qWarning() << "Mail message refused: it has no recipient";
        return false;
    }
    bool addressesAreSafe = isSafeAddress(message.sender().address());
    for (const EmailAddress& recipient : message.recipients())
        addressesAreSafe = addressesAreSafe && isSafeAddress(recipient.address());
    if (!addressesAreSafe) {
        qWarning() << "Mail message refused: an address holds a line break, a NUL or an angle bracket";
        return false;
    }
    // The MIME type goes unescaped into a Content-Type line, so a line break in it would start a
    // header line of its own.
    for (const EmailAttachment& attachment : message.attachments()) {
        if (attachment.mimeType().contains(QLatin1Char('\r')) || attachment.mimeType().contains(QLatin1Char('\n'))) {
            qWarning() << "Mail message refused: an attachment MIME type holds a line break";
            return false;
        }
    }
    return true;
}

bool SmtpClientImpl::send(const EmailMessage& message, const QString& mailTag)
{
    if (!isAcceptable(m_config, message))
        return false;
    m_queue.append(MailMessageQueueEntry(message, mailTag));
    handlePendingMailMessageQueue();
    return true;
}

void SmtpClientImpl::handlePendingMailMessageQueue()
{
    // A set m_mailSender means that a mail is in flight; starting a second one would mix two
    // transactions on one session.
    if (m_smtpSocket->state() != SmtpSocket::Ready || m_mailSender || m_queue.isEmpty())
        return;
    m_currentEntry = m_queue.takeFirst();
    m_mailSender = new SmtpMailSender(m_smtpSocket, m_currentEntry, this);
    connect(m_mailSender, &SmtpMailSender::stateChanged, this, &SmtpClientImpl::onMailMessageSenderStateChanged);
}

void SmtpClientImpl::dropMailSender()
{
    // Deferred: this runs inside the sender's or the socket's signal.
    m_mailSender->disconnect(this);
    // Until the deferred deletion the old sender would still receive reply lines, including those
    // meant for its successor.
    m_smtpSocket->disconnect(m_mailSender);
    m_mailSender->deleteLater();
    m_mailSender = nullptr;
}

void SmtpClientImpl::onMailMessageSenderStateChanged()
{
    if (!m_mailSender)
        return;
    const SmtpMailSender::State state = m_mailSender->state();
    if (state != SmtpMailSender::Sent && state != SmtpMailSender::Failed)
        return;
    // The tag is copied and the state cleared before the signal, so a slot may call send() and
    // start the next mail at once. The call after the signal then finds a sender and does nothing.
    const QString mailTag = m_currentEntry.mailTag();
    m_currentEntry = MailMessageQueueEntry();
    dropMailSender();
    emit mailMessageSendingFinished(mailTag, state == SmtpMailSender::Sent ? SmtpClientError::NoError
                                                                            : SmtpClientError::SmtpServerError);
    handlePendingMailMessageQueue();
}

void SmtpClientImpl::onSmtpSocketStateChanged()
{
    if (m_smtpSocket->state() == SmtpSocket::Ready) {
        handlePendingMailMessageQueue();
        return;
    }
    if (m_mailSender) {
        // Prepending keeps the sending order and the tag. The mail starts again from MAIL FROM,
        // even if its content was already written and only the reply was lost.
        if (m_mailSender->state() != SmtpMailSender::Sent)
            m_queue.prepend(m_currentEntry);
        m_currentEntry = MailMessageQueueEntry();
        dropMailSender();
    }
    const SmtpSocketError error = m_smtpSocket->error();
    // After a recoverable error the queue simply waits for the next Ready.
    if (error.isRecoverable())
        return;
    // The queue is emptied first, so a message that a slot sends during the loop joins a new queue
    // and is not failed along with the old ones.
    const MailMessageQueue failed = std::exchange(m_queue, MailMessageQueue());
    for (const MailMessageQueueEntry& entry : failed)
        emit mailMessageSendingFinished(entry.mailTag(), error.toSmtpClientError());
}

}  // namespace email_kit_impl
