/*
 * Swaps the factory behind SmtpClient for one that makes recording clients. Each accepted mail
 * goes into the recorder's list, and its outcome is emitted either by a queued call or by the test
 * through finish().
 */
#include "SmtpClientRecorder.h"

#include "SmtpClientImpl.h"

#include <QTimer>

namespace test_support {

RecordingSmtpClient::RecordingSmtpClient(const SmtpClientConfig& config, const QString& identifier,
                                         QObject* parent, SmtpClientRecorder* recorder)
    : SmtpClient(parent)
    , m_config(config)
    , m_identifier(identifier)
    , m_recorder(recorder)
{
}

bool RecordingSmtpClient::send(const EmailMessage& message, const QString& mailTag)
{
    // A client may outlive its recorder; the QPointer is then null and send() refuses.
    if (!email_kit_impl::SmtpClientImpl::isAcceptable(m_config, message) || m_recorder.isNull()
        || !m_recorder->m_sendResult)
        return false;
    m_recorder->m_sentMails.append({m_config, m_identifier, message, mailTag});
    if (const std::optional<SmtpClientError> outcome = m_recorder->m_automaticOutcome) {
        // The zero timer lets send() return before the signal is emitted. With this as context,
        // the call is dropped if the client is deleted first.
        QTimer::singleShot(0, this, [this, mailTag, outcome] { finish(mailTag, *outcome); });
    }
    return true;
}

void RecordingSmtpClient::finish(const QString& mailTag, const SmtpClientError& error)
{
    emit mailMessageSendingFinished(mailTag, error);
}

SmtpClientRecorder::SmtpClientRecorder()
{
    m_previousFactory = SmtpClient::setInstanceFactory(
        [this](const SmtpClientConfig& config, const QString& identifier, QObject* parent) -> SmtpClient* {
            auto* client = new RecordingSmtpClient(config, identifier, parent, this);
            m_clients.append(client);
            return client;
        });
}

// The installed lambda captures this, so it must be replaced before the recorder is gone.
SmtpClientRecorder::~SmtpClientRecorder()
{
    SmtpClient::setInstanceFactory(m_previousFactory);
}

QList<RecordingSmtpClient*> SmtpClientRecorder::clients() const
{
    QList<RecordingSmtpClient*> result;
    for (const QPointer<RecordingSmtpClient>& client : m_clients) {
        if (client)
            result.append(client);
    }
    return result;
}

}  // namespace test_support
