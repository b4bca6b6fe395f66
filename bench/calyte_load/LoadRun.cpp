/*
 * Drives many TLS clients from one event loop and collects their timings. Each client is a slot in
 * a fixed vector, and the socket signals carry its index, so frames, errors and timer ticks all
 * act on that slot's state. A client settles once, by coming up or by failing, and settling starts
 * the next one, which bounds the handshakes in flight. When all have settled, the caller's
 * callback runs, the hold begins and the slots are finally counted by state. The static helpers do
 * the same framing over a blocking socket, to create accounts before a run.
 */
#include "LoadRun.h"

#include "CreateUserRequest.h"
#include "CreateUserResponse.h"
#include "DataFrame.h"
#include "HandshakeRequest.h"
#include "HostPort.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "NetworkMessageType.h"
#include "TcpPingRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSslSocket>
#include <algorithm>
#include <chrono>
#include <memory>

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

// Reads frames from a blocking socket until one of the given type comes, or the time is up.
std::unique_ptr<NetworkMessage> awaitMessage(QSslSocket* socket, QByteArray* buffer, NetworkMessageType::Value type,
                                             int timeoutMs)
{
    // The timer covers the whole wait, not each read, so a stream of other messages cannot extend
    // it beyond the frames already buffered. Frames of other types are dropped. Bytes behind the
    // match stay in the buffer, so a caller must pass the same buffer to its next call.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(buffer, kMaxFramePayloadSize);
        if (!frame.isNull()) {
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.data()));
            if (message != nullptr && message->type() == type)
                return message;
            continue;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || !socket->waitForReadyRead(int(left)))
            return nullptr;
        buffer->append(socket->readAll());
    }
}

}  // namespace

QByteArray LoadRun::framedMessage(const NetworkMessage& message)
{
    return framed(message);
}

QByteArray LoadRun::handshakeRequestFrame()
{
    return handshakeFrame();
}

std::unique_ptr<NetworkMessage> LoadRun::awaitMessage(QSslSocket* socket, QByteArray* buffer,
                                                      NetworkMessageType::Value type, int timeoutMs)
{
    // The leading :: picks the helper above; without it this method would call itself.
    return ::awaitMessage(socket, buffer, type, timeoutMs);
}

double LoadRun::quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return -1;
    // The vector is taken by value, so sorting leaves the caller's order alone. The position is
    // rounded down: for 10 values and q = 0.95, 0.95 * 9 = 8.55 gives index 8, the ninth smallest.
    // A q above 1 could read past the end.
    std::sort(values.begin(), values.end());
    return values[size_t(q * double(values.size() - 1))];
}

qint64 LoadRun::steadyNowNs()
{
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

int LoadRun::markedIndex(const QByteArray& payload, const QByteArray& marker)
{
    const qsizetype at = payload.indexOf(marker);
    if (at < 0)
        return -1;
    const qsizetype start = at + marker.size();
    const qsizetype end = payload.indexOf(';', start);
    // Covers both a missing semicolon, where end is -1, and an empty number. With marker "m=" and
    // payload "xm=42;", start is 3 and end is 5, which gives 42.
    if (end <= start)
        return -1;
    bool ok = false;
    const int index = payload.mid(start, end - start).toInt(&ok);
    return ok ? index : -1;
}

// A count of 0 also gives an empty list, so the caller has to look at the error text to tell that
// from a failure.
QStringList LoadRun::createAccounts(const Settings& settings, int count, QString* error)
{
    QStringList names;
    for (const Account& account : createAccountsWithIds(settings, count, error))
        names.append(account.name);
    return names;
}

std::vector<LoadRun::Account> LoadRun::createAccountsWithIds(const Settings& settings, int count, QString* error)
{
    constexpr int kTimeoutMs = 60000;
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(settings.host, settings.port);
    if (!socket.waitForEncrypted(kTimeoutMs)) {
        *error = QStringLiteral("no TLS connection: ") + socket.errorString();
        return {};
    }
    QByteArray buffer;
    socket.write(handshakeFrame());
    if (awaitMessage(&socket, &buffer, NetworkMessageType::HandshakeResponse, kTimeoutMs) == nullptr) {
        *error = QStringLiteral("no handshake answer");
        return {};
    }
    socket.write(framed(LoginRequest(2, settings.userName, settings.password, ClientType::LinuxDesktop, QString(), false)));
    const std::unique_ptr<NetworkMessage> login =
        awaitMessage(&socket, &buffer, NetworkMessageType::LoginResponse, kTimeoutMs);
    if (login == nullptr || static_cast<const LoginResponse*>(login.get())->status().value() != LoginResponseStatus::Success) {
        *error = QStringLiteral("the administrator's login failed");
        return {};
    }
    std::vector<Account> accounts;
    // All requests are written before the first answer is read, so creation does not cost a round
    // trip per account. The time-out below applies to each answer, not to the whole batch. A
    // failure returns no accounts, but nothing here removes those the server has already created.
    for (int i = 1; i <= count; ++i) {
        accounts.push_back(Account{settings.userName + QLatin1Char('-') + QString::number(i)});
        socket.write(framed(CreateUserRequest(100 + i, accounts.back().name, settings.password, UserProperties())));
    }
    for (int i = 1; i <= count; ++i) {
        const std::unique_ptr<NetworkMessage> created =
            awaitMessage(&socket, &buffer, NetworkMessageType::CreateUserResponse, kTimeoutMs);
        if (created == nullptr) {
            *error = QStringLiteral("no answer to account %1").arg(i);
            return {};
        }
        const ResponseError& failure = static_cast<const Response*>(created.get())->error();
        if (failure.hasError()) {
            *error = QStringLiteral("an account was refused: ") + failure.errorText();
            return {};
        }
        // The request id ties an answer to its account, whatever order the answers come in: id 103
        // belongs to the third account, at index 2. An id outside the range leaves the user id at
        // -1.
        const int requestId = static_cast<const Response*>(created.get())->requestId();
        if (requestId > 100 && requestId <= 100 + count)
            accounts[size_t(requestId - 101)].userId = static_cast<const CreateUserResponse*>(created.get())->createdUser().userId();
    }
    socket.disconnectFromHost();
    return accounts;
}

// The vector gets its final size here and is never resized, which keeps the indexes and the Client
// references used below valid. The settings are copied, but the objects their pointers name must
// outlive the run.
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
    // Fills the window; from then on each settled client starts one more. With 10 connections and
    // 4 in flight, the fifth starts when one of the first four settles. The window must be at
    // least 1 when there are connections, or none would ever settle.
    for (int i = 0; i < m_settings.handshakesInFlight; ++i)
        startNext();
    while (!settledAll())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    m_results.connectPhaseMs = m_clock.elapsed();

    // The callback runs on this thread, so no socket is served until it returns. Clients that came
    // up early are already being pinged, but ping answers count only once m_holding is set.
    whenAllUp();
    m_holding = true;
    QElapsedTimer hold;
    hold.start();
    const auto stopped = [this] { return m_settings.stopHolding != nullptr && m_settings.stopHolding->load(); };
    while (hold.elapsed() < m_settings.holdMs && !stopped())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 10);
    m_tick.stop();
    // With a wave, the clients are counted by their state until it, then all closed at once.
    const bool wave = m_settings.closeAllOnStop && stopped();
    for (Client& client : m_clients) {
        if (client.state == State::Up)
            ++m_results.held;
        else if (client.state == State::Dropped)
            ++m_results.dropped;
        else
            ++m_results.failed;
        if (wave) {
            // The state changes before the abort because aborting can emit disconnected at once,
            // and onDisconnected ignores a failed client.
            client.state = State::Failed;
            if (client.socket != nullptr)
                client.socket->abort();
        }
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
    connect(client.socket, &QSslSocket::errorOccurred, this, [this, index] { fail(index, Failure::Closed); });
    // Started before the connect, so the handshake figure includes the TCP connection and the TLS
    // handshake.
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
        onFrame(index, frame.data());
    }
}

void LoadRun::onFrame(int index, const QByteArray& payload)
{
    Client& client = m_clients[size_t(index)];
    // Deliveries are taken out first, so that none passes for a ping answer when any frame counts
    // as one. A marker requires sentAtNs, deliveredCount and lastDeliveryNs to be set. An index
    // beyond sentAtNs falls through as an ordinary frame.
    if (client.state == State::Up && !m_settings.deliveryMarker.isEmpty()) {
        const int delivered = markedIndex(payload, m_settings.deliveryMarker);
        if (delivered >= 0 && size_t(delivered) < m_settings.sentAtNs->size()) {
            const qint64 now = steadyNowNs();
            m_results.deliveryMs.push_back(double(now - (*m_settings.sentAtNs)[size_t(delivered)].load()) / 1e6);
            m_settings.deliveredCount->fetch_add(1);
            // Keeps the maximum when several threads report. A failed exchange reloads latest: if
            // now is 500 and another thread has just stored 700, the loop ends and 700 stays.
            qint64 latest = m_settings.lastDeliveryNs->load();
            while (latest < now && !m_settings.lastDeliveryNs->compare_exchange_weak(latest, now)) {
            }
            return;
        }
    }
    if (!client.awaitsAnswer)
        return;
    // Events of the server (session notices, UDP keys) are no answers.
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
    const double elapsedMs = double(client.sentAt.nsecsElapsed()) / 1e6;
    if (client.state == State::Connecting) {
        if (!answers(message.get(), NetworkMessageType::HandshakeResponse))
            return;
        client.awaitsAnswer = false;
        m_results.handshakeMs.push_back(elapsedMs);
        if (m_settings.userName.isEmpty()) {
            becomeUp(index);
            return;
        }
        client.state = State::LoggingIn;
        client.sentAt.start();
        client.awaitsAnswer = true;
        const QString& name = m_settings.loginNames.isEmpty()
                                  ? m_settings.userName
                                  : m_settings.loginNames.at((m_settings.loginNameOffset + index) % m_settings.loginNames.size());
        client.socket->write(framed(LoginRequest(3, name, m_settings.password, ClientType::LinuxDesktop, QString(), false)));
    } else if (client.state == State::LoggingIn) {
        // Unlike the other answers, this one needs the right type even with anyFrameAnswers,
        // because the status is read through a cast.
        if (message == nullptr || message->type() != NetworkMessageType::LoginResponse)
            return;
        client.awaitsAnswer = false;
        const int status = static_cast<const LoginResponse*>(message.get())->status().value();
        if (status != LoginResponseStatus::Success) {
            // These are counted here and again among all refused logins in fail.
            if (status == LoginResponseStatus::UnknownError)
                ++m_results.loginsRefusedUnknownError;
            fail(index, Failure::Refused);
            return;
        }
        m_results.loginMs.push_back(elapsedMs);
        becomeUp(index);
    } else if (m_holding && answers(message.get(), NetworkMessageType::TcpPingResponse)) {
        client.awaitsAnswer = false;
        m_results.pingMs.push_back(elapsedMs);
    }
}

bool LoadRun::answers(const NetworkMessage* message, NetworkMessageType::Value type) const
{
    return m_settings.anyFrameAnswers || (message != nullptr && message->type() == type);
}

void LoadRun::becomeUp(int index)
{
    Client& client = m_clients[size_t(index)];
    // The first ping is offset by the client's share of the interval: index 50 of 100 with 30000
    // ms waits 15000 ms. The product is computed in 64 bits, since a large index times the
    // interval can exceed an int.
    client.state = State::Up;
    ++m_settled;
    // Spread over the interval, so that the pings do not come in waves.
    client.nextPingAtMs = m_clock.elapsed() + qint64(index) * m_settings.pingIntervalMs / qMax(1, int(m_clients.size()));
    startNext();
}

void LoadRun::onDisconnected(int index)
{
    // A failed client matches neither branch, so the disconnect caused by the abort in fail
    // changes nothing.
    Client& client = m_clients[size_t(index)];
    if (client.state == State::Up)
        client.state = State::Dropped;
    else if (client.state == State::Connecting || client.state == State::LoggingIn)
        fail(index, Failure::Closed);
}

void LoadRun::fail(int index, Failure failure)
{
    Client& client = m_clients[size_t(index)];
    // An error and a disconnect can both report the same loss; this check lets only the first one
    // count, so m_settled rises once per client. For the same reason the state is set before the
    // abort, which can call back into onDisconnected.
    if (client.state != State::Connecting && client.state != State::LoggingIn)
        return;
    client.state = State::Failed;
    if (failure == Failure::Refused)
        ++m_results.loginsRefused;
    else if (failure == Failure::TimedOut)
        ++m_results.timedOut;
    else
        ++m_results.closedBeforeAnswer;
    client.socket->abort();
    ++m_settled;
    startNext();
}

void LoadRun::onTick()
{
    const qint64 now = m_clock.elapsed();
    // Slots from m_started on have no socket yet.
    for (int i = 0; i < m_started; ++i) {
        Client& client = m_clients[size_t(i)];
        if (client.state == State::Connecting || client.state == State::LoggingIn) {
            // sentAt restarts at the login, so the time-out applies to each stage: with 30000 ms,
            // a client may take almost 60 seconds to come up.
            if (client.sentAt.elapsed() > m_settings.handshakeTimeoutMs)
                fail(i, Failure::TimedOut);
        } else if (client.state == State::Up && client.nextPingAtMs <= now) {
            // A client has one timer for its pings, so the interval must be longer than a round
            // trip for the figures to hold.
            client.sentAt.start();
            client.awaitsAnswer = true;
            client.socket->write(framed(TcpPingRequest(2, QDateTime::currentMSecsSinceEpoch(), 0)));
            client.nextPingAtMs = now + m_settings.pingIntervalMs;
        }
    }
}
