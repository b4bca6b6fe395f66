// Strangers holding the body budget: starts the server program on a temporary storage directory
// and a free loopback port with an administrator, opens CONNECTIONS TLS connections that each
// send POST /api/v1/login declaring a body of DECLARED bytes and then its first byte, waits a
// second, and then posts a 2 KB message as the administrator (Bearer) on a connection of its own.
// Prints how the declarations were answered and the status of the administrator's post; exits 1
// when that post was not answered 200.
//
//   unauthenticated_bodies_bench [SERVER_PATH [CONNECTIONS [DECLARED]]]
//                                defaults: the built server, 300, 1000000
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"

#include <QCoreApplication>
#include <QMap>
#include <QSslSocket>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QByteArray Password = "Bench-pass-phrase-7";

// The status of the answer the socket holds, 0 for none.
int statusOf(QSslSocket* socket, QByteArray* received)
{
    *received += socket->readAll();
    return received->startsWith("HTTP/1.1 ") ? received->mid(9, 3).toInt() : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString serverPath = args.size() > 1 ? args.at(1) : QStringLiteral(CALYTE_SERVER_PATH);
    const int connections = args.size() > 2 ? args.at(2).toInt() : 300;
    const qint64 declared = args.size() > 3 ? args.at(3).toLongLong() : 1000000;

    bench_support::BenchServer server;
    if (!server.start(serverPath, Password))
        return 2;
    bench_support::KeepAliveTlsConnection adminConnection;
    if (!adminConnection.open(server.port()))
        return 2;
    const QByteArray session = bench_support::webApiLogin(&adminConnection, QStringLiteral("admin"), QString::fromLatin1(Password));
    if (session.isEmpty())
        return 2;
    const QByteArray auth = "Authorization: Bearer " + session + "\r\n";
    const QByteArray roomId =
        bench_support::webApiRoomWithNewUser(&adminConnection, auth, "bench-peer", QStringLiteral("Peer-pass-phrase-7"));
    if (roomId.isEmpty()) {
        std::fprintf(stderr, "no room\n");
        return 2;
    }

    const QByteArray head = "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                            "Content-Length: " + QByteArray::number(declared) + "\r\n\r\n{";
    std::vector<std::unique_ptr<QSslSocket>> strangers;
    for (int i = 0; i < connections; ++i) {
        auto socket = std::make_unique<QSslSocket>();
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
        if (!socket->waitForEncrypted(bench_support::KeepAliveTlsConnection::kTimeoutMs)) {
            std::fprintf(stderr, "connection %d failed\n", i);
            break;
        }
        socket->write(head);
        socket->flush();
        strangers.push_back(std::move(socket));
    }
    // The server reads every head and its byte.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& socket : strangers)
            socket->waitForReadyRead(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    bench_support::KeepAliveTlsConnection post;
    if (!post.open(server.port()))
        return 2;
    const QByteArray content(2000, 'm');
    const QByteArray answer = post.exchange(bench_support::jsonRequest(
        "POST", "/api/v1/rooms/" + roomId + "/messages", auth, "{\"content\": \"" + content + "\"}"));
    const int postStatus = answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    const double postMs = post.elapsedMs();

    QMap<int, int> statuses;
    for (const auto& socket : strangers) {
        QByteArray received;
        socket->waitForReadyRead(0);
        ++statuses[statusOf(socket.get(), &received)];
    }
    QByteArray answered;
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        answered += " " + QByteArray::number(it.value()) + (it.key() == 0 ? " held" : " answered " + QByteArray::number(it.key()));
    std::printf("server %s\n%d unauthenticated declarations of %lld bytes:%s\n", qPrintable(serverPath),
                int(strangers.size()), static_cast<long long>(declared), answered.constData());
    std::printf("authenticated 2 KB post: status %d in %.1f ms\n", postStatus, postMs);
    for (const auto& socket : strangers)
        socket->abort();
    server.stop();
    return postStatus == 200 ? 0 : 1;
}
