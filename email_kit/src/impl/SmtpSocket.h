#pragma once

#include "SmtpClientConfig.h"
#include "SmtpLine.h"
#include "SmtpSocketError.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QtGlobal>

class QSslSocket;

namespace email_kit_impl {

class SmtpSessionEstablisher;

struct SmtpTimings
{
    qint64 reconnectionIntervalMs = 5000;
    // How long the establisher and the sender wait for an awaited reply (RFC 5321 4.5.3.2)
    // before they end the connection as a transient error.
    qint64 replyTimeoutMs = 5 * 60 * 1000;
};

// Keeps one connection to the configured SMTP server: connects, lets a SmtpSessionEstablisher
// greet, secure and authenticate, then reports Ready and forwards every reply line. After a close
// with the null or a recoverable error it connects again once the reconnection interval has passed;
// after any other error it stays Unconnected for good.
class SmtpSocket : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        Unconnected = 0,
        Connecting = 1,
        // Connected, the session being established.
        Connected = 2,
        // Session established and authenticated.
        Ready = 3,
    };

    // The first connection attempt starts on the next pass of the event loop.
    SmtpSocket(const SmtpClientConfig& config, QObject* parent, const SmtpTimings& timings = SmtpTimings());
    // Closes an established session with QUIT; no reconnection follows.
    ~SmtpSocket() override;

    State state() const { return m_state; }
    const SmtpSocketError& error() const { return m_error; }
    const SmtpClientConfig& config() const { return m_config; }
    const SmtpTimings& timings() const { return m_timings; }
    // The socket of the current connection; null while Unconnected. The establisher writes to it
    // directly, since write() sends only in Ready.
    QSslSocket* sslSocket() const { return m_sslSocket; }

    // Sends the bytes in Ready; drops them in every other state.
    void write(const QByteArray& bytes);
    // Ends the connection as a transient error because an awaited reply did not come in time.
    void closeOnReplyTimeout();

    void setState(const State& state);

signals:
    void stateChanged();
    void newSmtpLine(const email_kit_impl::SmtpLine& line);

public slots:
    void reconnect();

private slots:
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onSocketErrorOccured(QAbstractSocket::SocketError socketError);
    void onSocketSslErrorsOccured(const QList<QSslError>& errors);
    void onSmtpSessionEstablisherStateChanged();

private:
    QString hostPortText() const;
    void enterConnecting();
    void enterConnected();
    void enterUnconnected(State previous);
    void dropEstablisher();

    SmtpClientConfig m_config;
    SmtpTimings m_timings;
    State m_state = Unconnected;
    QSslSocket* m_sslSocket = nullptr;
    QPointer<SmtpSessionEstablisher> m_sessionEstablisher;
    SmtpSocketError m_error;
    bool m_isBeingDestroyed = false;
};

}  // namespace email_kit_impl
