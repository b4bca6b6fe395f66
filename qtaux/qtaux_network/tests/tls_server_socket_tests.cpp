/*
 * Runs TlsServerSocket over real loopback connections against Qt clients and clients written
 * directly on OpenSSL, checking what both ends see. The fixture's accept handler wraps each
 * descriptor in a TlsServerSocket, hooks up its signals and starts encryption if m_encrypt is set,
 * so a test chooses the mode before it connects. Errors and disconnections of all sockets gather
 * in shared members, which tests that loop over cases reset as needed. Progress is awaited through
 * waitFor, whose conditions often also read data, so that both ends can advance from one thread;
 * blocking OpenSSL handshakes get a thread of their own.
 */
#include "DescriptorTcpServer.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "TlsServerContext.h"
#include "TlsServerSocket.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using test_support::DescriptorTcpServer;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// The same seed gives the same bytes, so a failure can be repeated. The size is rounded up to
// whole 32-bit words and then cut: 16385 bytes take (16385 + 3) / 4 = 4097 words, of which the
// last three bytes are left out.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QList<quint32> words((size + 3) / 4);
    generator.fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

// Accepts on loopback; each connection becomes a TlsServerSocket, encrypted at once unless plain.
class TlsServerSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestCertificates::install();
        QString error;
        m_context = TlsServerContext::create(TestCertificates::localhost(), &error);
        ASSERT_NE(m_context, nullptr) << error.toStdString();
        m_server = std::make_unique<DescriptorTcpServer>(
            [this](qintptr descriptor) {
                auto* socket = new TlsServerSocket();
                ASSERT_TRUE(socket->setSocketDescriptor(descriptor));
                // Both handlers are connected before encryption starts, so that a failure in its
                // first step is recorded too.
                QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                                 [this](QAbstractSocket::SocketError error) { m_errors.append(error); });
                QObject::connect(socket, &QAbstractSocket::disconnected, socket, [this] { ++m_disconnects; });
                if (m_encrypt)
                    socket->startServerEncryption(m_context);
                // Appended last: once serverSocket() returns this socket, its handlers are in
                // place and encryption has been started.
                m_sockets.append(socket);
            },
            nullptr);
        ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost));
    }

    void TearDown() override
    {
        // Sockets a test has deleted itself have become null here, and deleting null does nothing.
        // The others may still emit disconnected while they are destroyed, and that handler
        // changes m_disconnects, so they have to go while the fixture is alive.
        for (const QPointer<TlsServerSocket>& socket : std::as_const(m_sockets))
            delete socket.data();
        m_server.reset();
    }

    std::unique_ptr<QSslSocket> connectEncrypted()
    {
        auto client = std::make_unique<QSslSocket>();
        // The connection is made to an IP address, so the name the certificate is checked against
        // has to be given separately.
        client->setPeerVerifyName(QStringLiteral("localhost"));
        client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->serverPort());
        EXPECT_TRUE(waitFor([&] { return client->isEncrypted(); })) << client->errorString().toStdString();
        // The two ends do not finish the handshake at the same moment, hence the second wait. An
        // encrypted client implies an accepted connection, so last() is its socket and not one
        // from an earlier round of a loop.
        EXPECT_TRUE(waitFor([&] { return !m_sockets.isEmpty() && m_sockets.last()->isEncrypted(); }));
        return client;
    }

    // Null before the first connection, and also once the newest socket has been deleted.
    TlsServerSocket* serverSocket() const { return m_sockets.isEmpty() ? nullptr : m_sockets.last().data(); }

    std::shared_ptr<const TlsServerContext> m_context;
    std::unique_ptr<DescriptorTcpServer> m_server;
    // Grows with each connection and is never cleared, so the newest socket is last.
    QList<QPointer<TlsServerSocket>> m_sockets;
    QList<QAbstractSocket::SocketError> m_errors;
    int m_disconnects = 0;
    bool m_encrypt = true;
};

}  // namespace

TEST_F(TlsServerSocketTest, EchoesSmallAndLargeTransfersBothWays)
{
    // A TLS record carries at most 16384 bytes of plaintext, so 16383 fits in one and 16385 needs
    // two. The last size, 3145735 bytes, needs at least 193 and cannot be handled in a single
    // pass.
    for (const qsizetype size : {qsizetype(1), qsizetype(16383), qsizetype(16385), qsizetype(3 * 1024 * 1024 + 7)}) {
        SCOPED_TRACE(size);
        // The round before closed its connection after checking the errors, so whatever that added
        // must not count here.
        m_errors.clear();
        std::unique_ptr<QSslSocket> client = connectEncrypted();
        TlsServerSocket* server = serverSocket();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->peerAddress(), client->localAddress());
        EXPECT_EQ(server->peerPort(), client->localPort());
        EXPECT_EQ(server->localPort(), m_server->serverPort());
        EXPECT_EQ(server->localCertificateChain(), TestCertificates::localhost().certificates());
        EXPECT_EQ(client->peerCertificateChain(), TestCertificates::localhost().certificates());
        qint64 reported = 0;
        // The echo is written from inside the readyRead handler, so reading and writing are
        // interleaved on the same socket.
        QObject::connect(server, &QIODevice::readyRead, server, [server] { server->write(server->readAll()); });
        QObject::connect(server, &QIODevice::bytesWritten, server, [&reported](qint64 bytes) { reported += bytes; });

        const QByteArray sent = randomBytes(size, quint32(size));
        client->write(sent);
        QByteArray echoed;
        EXPECT_TRUE(waitFor(
            [&] {
                echoed += client->readAll();
                return echoed.size() >= sent.size();
            },
            20000));
        EXPECT_TRUE(echoed == sent);
        // bytesWritten has to count the plaintext: for one byte echoed the sum is 1, though the
        // encrypted record on the wire is longer.
        EXPECT_EQ(reported, size);
        EXPECT_EQ(server->bytesToWrite(), 0);
        EXPECT_EQ(server->bytesAvailable(), 0);
        EXPECT_TRUE(m_errors.isEmpty());
        // The peer's close_notify ends the connection on this side too.
        client->disconnectFromHost();
        EXPECT_TRUE(waitFor([&] { return server->state() == QAbstractSocket::UnconnectedState; }));
    }
}

TEST_F(TlsServerSocketTest, RefusesWhatIsNoTlsHandshake)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The first entry gives its length of 10 because it contains zero bytes, at which a plain C
    // string would end.
    const QList<Case> cases = {
        {"a ClientHello the library cannot parse", QByteArray("\x16\x03\x01\x00\x05\x01\x00\x00\x01\x00", 10)},
        {"plain HTTP", "GET / HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"garbage", randomBytes(600, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        m_disconnects = 0;
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        ASSERT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::ConnectedState && serverSocket() != nullptr; }));
        const QPointer<TlsServerSocket> server = serverSocket();
        client.write(c.bytes);
        // The client sends nothing more and does not close, so only the server's hanging up can
        // end this wait.
        EXPECT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
        // Comparing the whole list also catches a second error reported for the same failure.
        EXPECT_EQ(m_errors, QList<QAbstractSocket::SocketError>{QAbstractSocket::SslHandshakeFailedError});
        // The failed socket must not delete itself: its owner still has to be able to read the
        // error text and state.
        ASSERT_FALSE(server.isNull());
        EXPECT_TRUE(server->errorString().startsWith(QStringLiteral("Error during SSL handshake: ")))
            << server->errorString().toStdString();
        EXPECT_EQ(server->state(), QAbstractSocket::UnconnectedState);
        EXPECT_EQ(m_disconnects, 1);
        EXPECT_FALSE(server->isEncrypted());
    }
}

// A client written on the library: its last record goes out cut in half before the connection
// closes.
TEST_F(TlsServerSocketTest, PeerClosingInTheMiddleOfARecordEndsTheConnectionAfterTheWholeRecords)
{
    const quint16 port = m_server->serverPort();
    // The client's calls block until the server answers, so they cannot share the thread that
    // serves the connection.
    std::thread peer([port] {
        SSL_CTX* context = SSL_CTX_new(TLS_client_method());
        SSL* ssl = SSL_new(context);
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        // Limits each blocking read to 10 seconds, so that a server that never answers makes
        // SSL_connect fail and does not leave the join below hanging.
        timeval timeout{10, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && SSL_set_fd(ssl, descriptor) == 1 && SSL_connect(ssl) == 1) {
            SSL_write(ssl, "whole record", 12);
            // The next record is made in memory and only its first half sent.
            BIO* output = BIO_new(BIO_s_mem());
            // The SSL object takes ownership of the memory BIO and frees it later. Only writing is
            // redirected; reading stays on the descriptor.
            SSL_set0_wbio(ssl, output);
            SSL_write(ssl, "cut record", 10);
            char buffer[256];
            // Under TLS 1.3 the record takes 5 header bytes, 10 of text, 1 for the content type
            // and 16 for the tag, 32 in all, so 16 are sent and the server is left waiting for the
            // rest.
            const int size = BIO_read(output, buffer, sizeof buffer);
            if (size > 0)
                ::send(descriptor, buffer, size_t(size / 2), MSG_NOSIGNAL);
        }
        ::close(descriptor);
        // SSL_set_fd does not hand over the descriptor, so it is closed by hand. Without a call to
        // SSL_shutdown no close_notify is sent, and the server sees the bare end of the TCP
        // stream.
        SSL_free(ssl);
        SSL_CTX_free(context);
        OPENSSL_thread_stop();
    });
    QByteArray received;
    const bool ended = waitFor(
        [&] {
            // Read before the disconnect count is tested, so that data arriving together with the
            // end is still collected.
            if (TlsServerSocket* server = serverSocket())
                received += server->readAll();
            return m_disconnects == 1;
        },
        15000);
    // Joined before the checks, whatever the wait returned, since destroying a running std::thread
    // terminates the program.
    peer.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(received, QByteArray("whole record"));
    // The cut record yields no data, and the early end is reported once, as a closed connection.
    EXPECT_EQ(m_errors, QList<QAbstractSocket::SocketError>{QAbstractSocket::RemoteHostClosedError});
}

// The read buffer size bounds what is taken ahead of the reader, so that the sender is held back
// by TCP; what the server writes stays counted until the wire takes it.
TEST_F(TlsServerSocketTest, HoldsBackBothDirectionsWhileTheOtherSideDoesNotRead)
{
    constexpr qint64 kReadLimit = 65536;
    // The upload is 96 times the read limit and the download 384 times, so neither can disappear
    // into the buffers along the way. Different seeds keep the two directions distinguishable.
    const QByteArray upload = randomBytes(6 * 1024 * 1024, 1);
    const QByteArray download = randomBytes(24 * 1024 * 1024, 2);
    std::unique_ptr<QSslSocket> client = connectEncrypted();
    client->setReadBufferSize(kReadLimit);
    TlsServerSocket* server = serverSocket();
    ASSERT_NE(server, nullptr);
    server->setReadBufferSize(kReadLimit);
    qint64 reported = 0;
    QObject::connect(server, &QIODevice::bytesWritten, server, [&reported](qint64 bytes) { reported += bytes; });

    client->write(upload);
    server->write(download);
    // Neither side reads: both stall with most bytes unsent.
    qint64 unsent = -1;
    // A stall means two samples 50 ms apart with the same unsent count while the server's buffer
    // is exactly full. Starting from -1 keeps the first sample from matching.
    EXPECT_TRUE(waitFor(
        [&] {
            // The client holds unsent data in two places, as plaintext and as finished records,
            // and both must stand still.
            const qint64 now = client->bytesToWrite() + client->encryptedBytesToWrite();
            const bool still = now == unsent;
            unsent = now;
            test_support::processEventsFor(50);
            return still && server->bytesAvailable() == kReadLimit;
        },
        20000));
    EXPECT_GT(unsent, 0);
    EXPECT_EQ(server->bytesAvailable(), kReadLimit);
    EXPECT_GT(server->bytesToWrite(), 0);
    // Each written byte is either reported or still pending: with 5 MiB reported, 19 MiB of the 24
    // must remain in bytesToWrite().
    EXPECT_EQ(reported + server->bytesToWrite(), download.size());

    QByteArray uploaded;
    QByteArray downloaded;
    EXPECT_TRUE(waitFor(
        [&] {
            // The limit must also hold while the buffer is being drained and refilled, not just
            // during the stall.
            EXPECT_LE(server->bytesAvailable(), kReadLimit);
            uploaded += server->readAll();
            downloaded += client->readAll();
            return uploaded.size() >= upload.size() && downloaded.size() >= download.size();
        },
        30000));
    EXPECT_TRUE(uploaded == upload);
    EXPECT_TRUE(downloaded == download);
    EXPECT_EQ(reported, download.size());
    EXPECT_EQ(server->bytesToWrite(), 0);
    EXPECT_TRUE(m_errors.isEmpty());
}

// disconnectFromHost() and close() send what was written first, abort() drops what the
// descriptor did not take at once.
TEST_F(TlsServerSocketTest, ClosingSendsWhatWasWrittenAndAbortingDropsIt)
{
    struct Case
    {
        const char* name;
        // Takes the base class, so the calls are made the way code that knows only a QTcpSocket
        // makes them.
        void (*end)(QTcpSocket*);
        // Decides two expectations: whether all bytes arrive, and whether the socket is still
        // connected or closing right after the call.
        bool delivered;
    };
    const QList<Case> cases = {
        {"disconnectFromHost", [](QTcpSocket* socket) { socket->disconnectFromHost(); }, true},
        {"close", [](QTcpSocket* socket) { socket->close(); }, true},
        {"abort", [](QTcpSocket* socket) { socket->abort(); }, false},
    };
    for (const bool encrypted : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (encrypted ? " encrypted" : " plain"));
            m_encrypt = encrypted;
            m_disconnects = 0;
            std::unique_ptr<QSslSocket> client;
            if (encrypted) {
                client = connectEncrypted();
            } else {
                // An SSL socket that never starts encryption acts as a plain one, so the checks
                // below serve both modes.
                client = std::make_unique<QSslSocket>();
                client->connectToHost(QStringLiteral("127.0.0.1"), m_server->serverPort());
                ASSERT_TRUE(waitFor([&] { return client->state() == QAbstractSocket::ConnectedState && serverSocket(); }));
            }
            const QPointer<TlsServerSocket> server = serverSocket();
            ASSERT_FALSE(server.isNull());
            // More than the loopback's buffers take.
            const QByteArray sent = randomBytes(32 * 1024 * 1024, 3);
            server->write(sent);
            // No events are processed between the write and this call, so a large part of the data
            // is still queued in the server socket.
            c.end(server);
            // abort() must be finished on return, while the other two must still be busy sending.
            EXPECT_EQ(server->state() == QAbstractSocket::UnconnectedState, !c.delivered);
            QByteArray received;
            EXPECT_TRUE(waitFor(
                [&] {
                    received += client->readAll();
                    return client->state() == QAbstractSocket::UnconnectedState;
                },
                20000));
            received += client->readAll();
            // After an abort the client may well hold the beginning of the data, so the test asks
            // only that it is incomplete.
            EXPECT_EQ(received == sent, c.delivered) << received.size();
            EXPECT_TRUE(waitFor([&] { return m_disconnects == 1; }));
            EXPECT_EQ(server->state(), QAbstractSocket::UnconnectedState);
        }
    }
}

TEST_F(TlsServerSocketTest, DeletingAConnectedSocketSignalsItsDisconnection)
{
    std::unique_ptr<QSslSocket> client = connectEncrypted();
    TlsServerSocket* server = serverSocket();
    ASSERT_NE(server, nullptr);
    QList<QAbstractSocket::SocketState> states;
    QObject::connect(server, &QAbstractSocket::stateChanged, server,
                     [&states](QAbstractSocket::SocketState state) { states.append(state); });
    delete server;
    // Checked without waiting: the signal has to come from within the delete itself.
    EXPECT_EQ(m_disconnects, 1);
    // Exactly one change is expected, straight to unconnected with no closing state before it.
    EXPECT_EQ(states, QList<QAbstractSocket::SocketState>{QAbstractSocket::UnconnectedState});
    EXPECT_TRUE(waitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
}

// A last answer written right before the socket is aborted or deleted still reaches the peer.
TEST_F(TlsServerSocketTest, WhatIsWrittenGoesOutBeforeAnAbortOrADeletion)
{
    const QList<std::pair<const char*, void (*)(TlsServerSocket*)>> ends = {
        {"abort", [](TlsServerSocket* socket) { socket->abort(); }},
        {"delete", [](TlsServerSocket* socket) { delete socket; }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        std::unique_ptr<QSslSocket> client = connectEncrypted();
        TlsServerSocket* server = serverSocket();
        ASSERT_NE(server, nullptr);
        // Eleven bytes fit into the socket's send buffer at once, unlike the 32 MiB of the test
        // above, so even an abort has nothing left to drop.
        server->write("last answer");
        // After the delete case the pointer dangles, so the rest of the round looks only at the
        // client.
        end(server);
        QByteArray received;
        EXPECT_TRUE(waitFor([&] {
            received += client->readAll();
            return client->state() == QAbstractSocket::UnconnectedState;
        }));
        received += client->readAll();
        EXPECT_EQ(received, QByteArray("last answer"));
    }
}

// Nothing reaches a client unasked after the handshake (no TLS 1.3 session ticket): a client that
// reads nothing and closes after its request leaves no unread bytes, which a close would turn
// into a reset that takes the request's last bytes with it.
TEST_F(TlsServerSocketTest, SendsNothingUnaskedAfterTheHandshake)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_server->serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes this connection from the listen queue, so the blocking call returns
    // before the server has accepted.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    ASSERT_EQ(SSL_set_fd(ssl, fd), 1);
    std::atomic<int> connected{0};
    // 0 means still running, 1 success and -1 failure, so a failed handshake can be told from an
    // unfinished one.
    std::thread handshake([&] { connected = SSL_connect(ssl) == 1 ? 1 : -1; });
    EXPECT_TRUE(waitFor([&] { return connected != 0 && serverSocket() != nullptr && serverSocket()->isEncrypted(); }));
    // The SSL object is used by one thread at a time; after the join it belongs to this one again.
    handshake.join();
    EXPECT_EQ(connected, 1);
    // Tickets sent unasked after the handshake belong to TLS 1.3, so with an older version the
    // check below would prove nothing.
    EXPECT_EQ(SSL_version(ssl), TLS1_3_VERSION);
    // What the server's last handshake pass wrote is on loopback at once.
    test_support::processEventsFor(100);
    // Starts at -1 so that a failed ioctl cannot pass for an empty buffer.
    int unread = -1;
    EXPECT_EQ(::ioctl(fd, FIONREAD, &unread), 0);
    EXPECT_EQ(unread, 0);
    SSL_free(ssl);
    SSL_CTX_free(context);
    ::close(fd);
}
