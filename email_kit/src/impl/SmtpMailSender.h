#pragma once

#include "MailMessageQueueEntry.h"
#include "SmtpLine.h"

#include <QObject>

class QTimer;

namespace email_kit_impl {

class SmtpSocket;

// Sends one message over an established session: MAIL FROM, one RCPT TO per recipient, DATA and
// the composed content. After a refused MAIL FROM, RCPT TO or DATA it resets the transaction
// with RSET, so that the next message on the session starts clean, and fails on RSET's reply.
class SmtpMailSender : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        Idle = 0,
        SendingMailFrom = 1,
        WaitingForMailFromReply = 2,
        SendingRecipient = 3,
        WaitingForRecipientReply = 4,
        SendingData = 5,
        WaitingForDataReply = 6,
        SendingContent = 7,
        WaitingForContentReply = 8,
        Sent = 9,
        Failed = 10,
        SendingReset = 11,
        WaitingForResetReply = 12,
    };

    // Writes MAIL FROM before it returns.
    SmtpMailSender(SmtpSocket* socket, const MailMessageQueueEntry& entry, QObject* parent);

    State state() const { return m_state; }
    const MailMessageQueueEntry& entry() const { return m_entry; }

    Q_INVOKABLE void setState(const email_kit_impl::SmtpMailSender::State& state);

signals:
    void stateChanged();

public slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine& line);

private:
    static bool isPassingState(State state);
    void fail(const char* step, int code);

    SmtpSocket* m_smtpSocket;
    State m_state = Idle;
    MailMessageQueueEntry m_entry;
    int m_recipientIndex = 0;
    QTimer* m_replyTimer;
};

}  // namespace email_kit_impl
