#include "LoadRun.h"

#include "DataFrame.h"
#include "HandshakeRequest.h"
#include "HostPort.h"
#include "NetworkMessageType.h"
#include "TcpPingRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSslSocket>

using namespace client_server_protocol;

namespace {

constexpr int kMaxFramePayloadSize = 8388608;

QByteArray framed(const NetworkMessage& message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

QByteArray handshakeFrame()
{
    FlatSet<short> types;
    for (const short type : NetworkMessageType::all())
        types.insert(type);
    return framed(HandshakeRequest(1, 21, HostPort(), types));
}

}  // namespace

LoadRun::LoadRun(const Settings& settings)
    : m_settings(settings)
    , m_clients(size_t(qMax(0, settings.connectionCount)))
{
    m_tick.setInterval(50);
    connect(&m_tick, &QTimer::timeout, this, &LoadRun::onTick);
}

LoadRun::~LoadRun()
{
    for (Client& client : m_clients)
        delete client.socket;
}

LoadRun::Results LoadRun::run(const std::function<void()>& whenAllUp)
{
    m_clock.start();
    m_tick.start();
    QEventLoop loop;
    const auto settledAll = [this] { return m_settled == int(m_clients.size()); };
    for (int i = 0; i < m_settings.handshakesInFlight; ++i)
        startNext();
    while (!settledAll())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    m_results.connectPhaseMs = m_clock.elapsed();

    whenAllUp();
    m_holding = true;
    QElapsedTimer hold;
    hold.start();
    while (hold.elapsed() < m_settings.holdMs)
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    m_tick.stop();

    for (const Client& client : m_clients) {
        if (client.state == State::Up)
            ++m_results.held;
        else if (client.state == State::Dropped)
            ++m_results.dropped;
        else
            ++m_results.failed;
    }
    return m_results;
}

void LoadRun::startNext()
{
    if (m_started >= int(m_clients.size()))
        return;
    const int index = m_started++;
    Client& client = m_clients[size_t(index)];
    client.socket = new QSslSocket();
    client.socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(client.socket, &QSslSocket::readyRead, this, [this, index] { onReadyRead(index); });
    connect(client.socket, &QSslSocket::disconnected, this, [this, index] { onDisconnected(index); });
    connect(client.socket, &QSslSocket::errorOccurred, this, [this, index] {
        if (m_clients[size_t(index)].state == State::Connecting)
            fail(index);
    });
    client.sentAt.start();
    client.awaitsAnswer = true;
    client.socket->connectToHostEncrypted(m_settings.host, m_settings.port);
    // Travels right behind the TLS handshake, as a client sends it.
    client.socket->write(handshakeFrame());
}

void LoadRun::onReadyRead(int index)
{
    Client& client = m_clients[size_t(index)];
    client.inBuffer.append(client.socket->readAll());
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(&client.inBuffer, kMaxFramePayloadSize);
        if (frame.isNull())
            return;
        onFrame(index);
    }
}

void LoadRun::onFrame(int index)
{
    Client& client = m_clients[size_t(index)];
    if (!client.awaitsAnswer)
        return;
    client.awaitsAnswer = false;
    const double elapsedMs = double(client.sentAt.nsecsElapsed()) / 1e6;
    if (client.state == State::Connecting) {
        client.state = State::Up;
        m_results.handshakeMs.push_back(elapsedMs);
        ++m_settled;
        // Spread over the interval, so that the pings do not come in waves.
        client.nextPingAtMs = m_clock.elapsed() + qint64(index) * m_settings.pingIntervalMs / qMax(1, int(m_clients.size()));
        startNext();
    } else if (m_holding) {
        m_results.pingMs.push_back(elapsedMs);
    }
}

void LoadRun::onDisconnected(int index)
{
    Client& client = m_clients[size_t(index)];
    if (client.state == State::Up)
        client.state = State::Dropped;
    else if (client.state == State::Connecting)
        fail(index);
}

void LoadRun::fail(int index)
{
    Client& client = m_clients[size_t(index)];
    if (client.state != State::Connecting)
        return;
    client.state = State::Failed;
    client.socket->abort();
    ++m_settled;
    startNext();
}

void LoadRun::onTick()
{
    const qint64 now = m_clock.elapsed();
    for (int i = 0; i < m_started; ++i) {
        Client& client = m_clients[size_t(i)];
        if (client.state == State::Connecting) {
            if (client.sentAt.elapsed() > m_settings.handshakeTimeoutMs)
                fail(i);
        } else if (client.state == State::Up && client.nextPingAtMs <= now) {
            client.sentAt.start();
            client.awaitsAnswer = true;
            client.socket->write(framed(TcpPingRequest(2, QDateTime::currentMSecsSinceEpoch(), 0)));
            client.nextPingAtMs = now + m_settings.pingIntervalMs;
        }
    }
}
