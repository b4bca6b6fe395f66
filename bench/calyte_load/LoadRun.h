#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QSslSocket;

// N native clients against one TLS port: connects them with a bounded number of handshakes in
// flight, each sending its HandshakeRequest right behind the TLS handshake and waiting for the
// first frame back; then holds them all, each sending a TcpPingRequest every ping interval and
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
    };

    struct Results
    {
        int held = 0;
        int failed = 0;
        int dropped = 0;
        qint64 connectPhaseMs = 0;
        std::vector<double> handshakeMs;
        std::vector<double> pingMs;
    };

    explicit LoadRun(const Settings& settings);
    ~LoadRun() override;

    // Runs the connect phase; then calls whenAllUp (a chance to measure the server) and holds.
    Results run(const std::function<void()>& whenAllUp);

private:
    enum class State { Connecting, Up, Failed, Dropped };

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
    void onFrame(int index);
    void onReadyRead(int index);
    void onDisconnected(int index);
    void onTick();
    void fail(int index);

    const Settings m_settings;
    std::vector<Client> m_clients;
    int m_started = 0;
    int m_settled = 0;
    bool m_holding = false;
    QElapsedTimer m_clock;
    QTimer m_tick;
    Results m_results;
};
