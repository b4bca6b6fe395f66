// What becomes of Web API multipart uploads (POST /api/v1/messages/{id}/attachments, no
// "Content-SHA1") that the client or the server does not see through, against a given server
// program, each round on a storage of its own:
//  - close at once: UPLOADS uploads of SMALL_MIB, each from a client that reads nothing and
//    closes its connection right after the last byte; prints how many became ready;
//  - kill -9: one upload of LARGE_MIB, the server killed at each of the delays after the last
//    byte (ROUNDS rounds each) and started again on its storage; prints the attachments' states
//    once none is in verification, whether a ready one's checksum is what was sent, and the
//    temporary files left (part files in the server's TMPDIR and its part file directory, partial
//    copies beside the stored files).
//
//   upload_durability_bench [SERVER [ROUNDS [UPLOADS [SMALL_MIB [LARGE_MIB]]]]]
//       defaults: the built server, 5, 20, 16, 256; ROUNDS 0 leaves the kills out, UPLOADS 0 the
//       close at once
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray Password = "Bench-pass-phrase-1";

struct Upload
{
    QByteArray request;
    QByteArray sha1;
};

Upload upload(const QByteArray& bearer, const QByteArray& messageId, qint64 size, quint32 seed)
{
    QByteArray content(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(content.data()), size / 4);
    const QByteArray partHead = "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n\r\n";
    const QByteArray tail = "\r\n--b--\r\n";
    Upload made;
    made.sha1 = QCryptographicHash::hash(content, QCryptographicHash::Sha1);
    made.request = "POST /api/v1/messages/" + messageId + "/attachments HTTP/1.1\r\nHost: localhost\r\n"
                   "Authorization: Bearer " + bearer
                   + "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: "
                   + QByteArray::number(partHead.size() + content.size() + tail.size()) + "\r\n\r\n" + partHead
                   + content + tail;
    return made;
}

// Sends the request whole; false when it did not leave in time.
bool sendWhole(QSslSocket* socket, quint16 port, const QByteArray& request)
{
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForEncrypted(30000))
        return false;
    socket->write(request);
    const QDeadlineTimer deadline(120000);
    while (socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket->waitForBytesWritten(1000))
            if (deadline.hasExpired() || socket->state() != QAbstractSocket::ConnectedState)
                return false;
    }
    return true;
}

// A client below Qt's sockets, which take whatever arrives: it reads nothing, so that what the
// server sends unasked after the handshake is still unread when it closes right after its last
// byte. False when the request did not go out whole.
bool sendWholeReadingNothing(quint16 port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    bool isSent = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                  && SSL_set_fd(ssl, fd) == 1 && SSL_connect(ssl) == 1;
    for (qint64 at = 0; isSent && at < request.size();) {
        const int n = SSL_write(ssl, request.constData() + at, int(qMin<qint64>(request.size() - at, 1 << 20)));
        isSent = n > 0;
        at += qMax(n, 0);
    }
    SSL_free(ssl);
    SSL_CTX_free(context);
    if (fd >= 0)
        ::close(fd);
    return isSent;
}

// The storage's attachments as rows of state, checksum in hex and id, read beside the running server.
QList<QStringList> attachmentRows(const QString& databaseFilePath)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), databaseFilePath,
                  QStringLiteral("SELECT ATTACHMENT_STATE, hex(FILE_CHECKSUM), ATTACHMENT_ID FROM ATTACHMENT")});
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QByteArray& line : sqlite.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            rows << QString::fromLatin1(line.trimmed()).split(QLatin1Char('|'));
    }
    return rows;
}

// Once none is in verification (state 12), or after two minutes.
QList<QStringList> settledRows(const QString& databaseFilePath, int expected)
{
    const QDeadlineTimer deadline(120000);
    QList<QStringList> rows;
    while (!deadline.hasExpired()) {
        rows = attachmentRows(databaseFilePath);
        const bool isSettled = rows.size() >= expected
                               && std::none_of(rows.begin(), rows.end(),
                                               [](const QStringList& row) { return row.value(0) == QLatin1String("12"); });
        if (isSettled)
            return rows;
        QThread::msleep(100);
    }
    return rows;
}

int filesIn(const QString& dir, const QRegularExpression& name = QRegularExpression(QStringLiteral(".")))
{
    int count = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (name.match(QFileInfo(it.next()).fileName()).hasMatch())
            ++count;
    }
    return count;
}

// A server on a storage of its own with a room and one message of the administrator's; the
// Bearer and the message id.
bool prepare(bench_support::BenchServer* server, const QString& path, QByteArray* bearer, QByteArray* messageId)
{
    if (!server->start(path, Password))
        return false;
    bench_support::KeepAliveTlsConnection connection;
    if (!connection.open(server->port()))
        return false;
    *bearer = bench_support::webApiLogin(&connection, QStringLiteral("admin"), QString::fromLatin1(Password));
    const QByteArray auth = "Authorization: Bearer " + *bearer + "\r\n";
    const QByteArray roomId = bench_support::webApiRoomWithNewUser(&connection, auth, "reader", QString::fromLatin1(Password));
    connection.exchange(bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                                   "{\"content\": \"files\"}"));
    *messageId = bench_support::numberAfter(
        connection.exchange(bench_support::keepAliveRequest("GET", "/api/v1/rooms/" + roomId + "/messages", auth)),
        "messageId");
    if (bearer->isEmpty() || messageId->isEmpty()) {
        std::fprintf(stderr, "no message to attach to\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString serverPath = args.size() > 1 ? args.at(1) : QStringLiteral(CALYTE_SERVER_PATH);
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 5;
    const int uploads = args.size() > 3 ? args.at(3).toInt() : 20;
    const qint64 smallMib = args.size() > 4 ? args.at(4).toLongLong() : 16;
    const qint64 largeMib = args.size() > 5 ? args.at(5).toLongLong() : 256;
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty() || rounds < 0 || uploads < 0) {
        std::fprintf(stderr, "needs sqlite3 and positive counts\n");
        return 2;
    }
    // The servers' temporary directory, where part files went before they had their own.
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));

    if (uploads > 0) {
        bench_support::BenchServer server;
        QByteArray bearer;
        QByteArray messageId;
        if (!prepare(&server, serverPath, &bearer, &messageId))
            return 2;
        int sent = 0;
        for (int i = 0; i < uploads; ++i) {
            if (sendWholeReadingNothing(server.port(), upload(bearer, messageId, smallMib << 20, quint32(i)).request))
                ++sent;
        }
        QList<QStringList> rows;
        const QDeadlineTimer deadline(60000);
        do {
            rows = settledRows(server.storageDir() + QStringLiteral("/calyte_server_database_v9.db"), 0);
            if (rows.size() >= sent)
                break;
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        const int ready = int(std::count_if(rows.begin(), rows.end(),
                                            [](const QStringList& row) { return row.value(0) == QLatin1String("15"); }));
        std::printf("close at once: %d of %d uploads of %lld MiB stored and ready (%lld attachments)\n", ready, sent,
                    smallMib, qint64(rows.size()));
        std::fflush(stdout);
    }

    const QRegularExpression partialCopy(QStringLiteral("^[0-9a-f]{36}\\.\\w{6}$"));
    for (const double delay : {0.3, 1.0, 2.0, 3.5}) {
        if (rounds == 0)
            break;
        QMap<QString, int> states;
        int leftParts = 0;
        int leftCopies = 0;
        int wrongChecksums = 0;
        for (int round = 0; round < rounds; ++round) {
            bench_support::BenchServer server;
            QByteArray bearer;
            QByteArray messageId;
            if (!prepare(&server, serverPath, &bearer, &messageId))
                return 2;
            const Upload made = upload(bearer, messageId, largeMib << 20, quint32(1000 + round));
            QSslSocket socket;
            if (!sendWhole(&socket, server.port(), made.request)) {
                std::fprintf(stderr, "upload not sent\n");
                return 2;
            }
            QThread::usleep(static_cast<unsigned long>(delay * 1e6));
            ::kill(pid_t(server.processId()), SIGKILL);
            socket.abort();
            if (!server.start(serverPath, Password))
                return 2;
            const QString storage = server.storageDir();
            const QList<QStringList> rows = settledRows(storage + QStringLiteral("/calyte_server_database_v9.db"), 0);
            if (rows.isEmpty())
                ++states[QStringLiteral("none")];
            for (const QStringList& row : rows) {
                ++states[row.value(0)];
                if (row.value(0) == QLatin1String("15")
                    && QByteArray::fromHex(row.value(1).toLatin1()) != made.sha1)
                    ++wrongChecksums;
            }
            // The servers' own directories lie in the temporary one too: only its files count.
            leftParts += int(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden).size())
                         + filesIn(storage + QStringLiteral("/request_body_parts"));
            leftCopies += filesIn(storage + QStringLiteral("/attachments"), partialCopy);
            // Part files of earlier runs count once.
            for (const QString& name : QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(temporary.filePath(name));
        }
        QStringList shown;
        for (auto it = states.constBegin(); it != states.constEnd(); ++it)
            shown << QStringLiteral("state %1: %2").arg(it.key()).arg(it.value());
        std::printf("kill -9 %.1f s after the last byte of %lld MiB, %d rounds: %s; ready with another checksum: %d; "
                    "part files left: %d; partial copies left: %d\n",
                    delay, largeMib, rounds, qPrintable(shown.join(QStringLiteral(", "))), wrongChecksums, leftParts,
                    leftCopies);
        std::fflush(stdout);
    }
    return 0;
}
