#pragma once

#include <QByteArray>
#include <QObject>

// An HTTP session, found again by the "SessionId" cookie.
class HttpSession : public QObject
{
    Q_OBJECT

public:
    explicit HttpSession(QObject* parent = nullptr);
    ~HttpSession() override;

    // 40 lower-case hex characters, fixed at construction.
    const QByteArray& sessionId() const { return m_sessionId; }
    qint64 lastAccessUtcMillis() const { return m_lastAccessUtcMillis; }
    void touch();
    void touch(qint64 nowUtcMillis) { m_lastAccessUtcMillis = nowUtcMillis; }

    // 20 bytes of the system's secure random source in lower-case hex.
    static QByteArray generateRandomSessionId();

signals:
    void isAboutToBeDestroyed(HttpSession* session);

private:
    QByteArray m_sessionId;
    qint64 m_lastAccessUtcMillis;
};
