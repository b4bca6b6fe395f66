#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QSslSocket;

// N native clients against one TLS port: connects them with a bounded number of handshakes in
// flight, each sending its HandshakeRequest right behind the TLS handshake and waiting for its
// answer, then, with a user name, logging in as a desktop client (each its own session) and
// waiting for the LoginResponse; then holds them all, each sending a TcpPingRequest every ping interval and
// timing the first frame back. Counts what failed to come up and what dropped later.
class LoadRun : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        int connectionCount = 0;
        int handshakesInFlight = 64;
        int handshakeTimeoutMs = 30000;
        int pingIntervalMs = 30000;
        // How long all connections are held after the last one came up.
        int holdMs = 40000;
        // The baseline echoes what it gets: any frame counts as the answer.
        bool anyFrameAnswers = false;
        // Empty: no login.
        QString userName;
        QString password;
        // When not empty, connection i logs in as loginNames[(loginNameOffset + i) % size] with
        // the same password, in place of userName.
        QStringList loginNames;
        int loginNameOffset = 0;
        // When set, holding ends early once it is true; with closeAll, every connection is
        // aborted at once when it becomes true.
        const std::atomic<bool>* stopHolding = nullptr;
        bool closeAllOnStop = false;
        // Fan-out: a frame that carries deliveryMarker + "<index>;" is a delivery of message
        // index, sent at sentAtNs[index] (steady clock); each one counts in deliveredCount.
        QByteArray deliveryMarker;
        const std::vector<std::atomic<qint64>>* sentAtNs = nullptr;
        std::atomic<qint64>* deliveredCount = nullptr;
        // The steady-clock time of the latest delivery.
        std::atomic<qint64>* lastDeliveryNs = nullptr;
    };

    struct Results
    {
        int held = 0;
        int failed = 0;
        int dropped = 0;
        // Of the failed: logins answered with another status than Success, those of them with
        // UnknownError (the server's refusal when its checks are full), connections closed or
        // failed before their answer, and those that waited longer than the handshake time-out.
        int loginsRefused = 0;
        int loginsRefusedUnknownError = 0;
        int closedBeforeAnswer = 0;
        int timedOut = 0;
        qint64 connectPhaseMs = 0;
        std::vector<double> handshakeMs;
        // From the LoginRequest to its answer.
        std::vector<double> loginMs;
        std::vector<double> pingMs;
        std::vector<double> deliveryMs;
    };

    static QByteArray framedMessage(const client_server_protocol::NetworkMessage& message);
    static QByteArray handshakeRequestFrame();

    // Reads frames from a blocking socket until a message of the type comes; null when none comes in time.
    static std::unique_ptr<client_server_protocol::NetworkMessage>
    awaitMessage(QSslSocket* socket, QByteArray* buffer, client_server_protocol::NetworkMessageType::Value type,
                 int timeoutMs);

    // Nanoseconds of the steady clock, comparable across threads.
    static qint64 steadyNowNs();
    // The value at fraction q (0 to 1) of the sorted values; -1 when there are none.
    static double quantile(std::vector<double> values, double q);
    // The message index after marker in payload; -1 when it carries none.
    static int markedIndex(const QByteArray& payload, const QByteArray& marker);

    struct Account
    {
        QString name;
        qint64 userId = -1;
    };
    // As createAccounts, with the user ids.
    static std::vector<Account> createAccountsWithIds(const Settings& settings, int count, QString* error);

    explicit LoadRun(const Settings& settings);

    // Logs in as settings.userName (an administrator) on one blocking connection and creates
    // count accounts named userName + "-" + i with settings.password. Returns their names, or
    // an empty list with *error set.
    static QStringList createAccounts(const Settings& settings, int count, QString* error);
    ~LoadRun() override;

    // Runs the connect phase; then calls whenAllUp (a chance to measure the server) and holds.
    Results run(const std::function<void()>& whenAllUp);

private:
    enum class State { Connecting, LoggingIn, Up, Failed, Dropped };

    struct Client
    {
        QSslSocket* socket = nullptr;
        QByteArray inBuffer;
        State state = State::Connecting;
        QElapsedTimer sentAt;
        bool awaitsAnswer = false;
        qint64 nextPingAtMs = 0;
    };

    void startNext();
    void onFrame(int index, const QByteArray& payload);
    void becomeUp(int index);
    bool answers(const client_server_protocol::NetworkMessage* message,
                 client_server_protocol::NetworkMessageType::Value type) const;
    void onReadyRead(int index);
    void onDisconnected(int index);
    void onTick();
    enum class Failure { Refused, Closed, TimedOut };
    void fail(int index, Failure failure);

    const Settings m_settings;
    std::vector<Client> m_clients;
    int m_started = 0;
    int m_settled = 0;
    bool m_holding = false;
    QElapsedTimer m_clock;
    QTimer m_tick;
    Results m_results;
};
