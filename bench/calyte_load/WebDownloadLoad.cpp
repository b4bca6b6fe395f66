/*
 * Measures how fast the server sends attached files over TLS and sets the result against a plain
 * responder in this process. It logs in, makes a room with a message, attaches two files in one
 * multipart request and looks up their ids. Each phase then runs its request through downloads(),
 * while the CPU time of the server's main thread is read before and after. With a certificate and
 * a key the same phases run against DownloadResponder on its own thread, and the rates of the
 * first pass are divided by those of the second, matched by phase index.
 */
#include "WebDownloadLoad.h"

#include "BenchHttpConnection.h"
#include "EchoTlsServer.h"
#include "KeepAliveLoad.h"
#include "LoadRun.h"
#include "MainThreadCpu.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <poll.h>
#include <utility>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr qint64 kLargeSize = 4 * 1048576;
constexpr qint64 kSmallSize = 65536;
// The range phase reads from here to the end of the large file: 4194304 - 1048576 = 3145728 bytes,
// the size its baseline request asks for.
constexpr qint64 kRangeFirst = 1048576;

// One keep-alive TLS connection with one download in flight; the body is counted, not kept.
class DownloadConnection
{
public:
    bool open(quint16 port)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForEncrypted(kTimeoutMs);
    }

    // Resets the parser for one answer, so the previous answer must have been read to its end. The
    // -1 makes poll() collect a header first; m_bodyBytes is left alone because takeBodyBytes()
    // clears it.
    void send(const QByteArray& request)
    {
        m_head.clear();
        m_bodyLeft = -1;
        m_status = 0;
        m_socket.write(request);
        m_socket.flush();
    }

    // True once the whole answer is in.
    bool poll()
    {
        // The zero timeout lets the socket take in and decrypt what has arrived without blocking,
        // so a thread can go round several connections without an event loop.
        if (m_socket.bytesAvailable() <= 0 && !m_socket.waitForReadyRead(0))
            return false;
        char buffer[65536];
        for (;;) {
            const qint64 wanted = m_bodyLeft >= 0 ? qMin<qint64>(m_bodyLeft, sizeof buffer) : qint64(sizeof buffer);
            // Must come before the read: with nothing left, wanted is 0, the read would return 0
            // and a finished answer would be reported as unfinished.
            if (m_bodyLeft == 0)
                return true;
            const qint64 got = m_socket.read(buffer, wanted);
            if (got <= 0)
                return false;
            if (m_bodyLeft >= 0) {
                m_bodyLeft -= got;
                m_bodyBytes += got;
                continue;
            }
            m_head.append(buffer, got);
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            m_status = m_head.mid(9, 3).toInt();
            // The leading line break ties the match to the start of a header line, so a longer
            // header name that ends in the same words does not match.
            static const QRegularExpression length(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch match = length.match(QString::fromLatin1(m_head.left(end + 2)));
            const qint64 total = match.hasMatch() ? match.captured(1).toLongLong() : 0;
            // The read that completes the header may also carry the start of the body. If it
            // brought 65536 bytes with a header of 150, 65386 of them are body, and 4194304 -
            // 65386 = 4128918 are still to come.
            const qint64 already = m_head.size() - (end + 4);
            m_bodyBytes += already;
            m_bodyLeft = total - already;
            // A keep-alive peer sends nothing before the answer is asked for: no next answer here.
            m_head.truncate(end + 4);
        }
    }

    int status() const { return m_status; }
    // The body bytes received since the last call.
    qint64 takeBodyBytes() { return std::exchange(m_bodyBytes, 0); }
    int descriptor() const { return int(m_socket.socketDescriptor()); }

private:
    QSslSocket m_socket;
    QByteArray m_head;
    qint64 m_bodyLeft = -1;
    qint64 m_bodyBytes = 0;
    int m_status = 0;
};

struct DownloadFigures
{
    int answered = 0;
    int failed = 0;
    qint64 bodyBytes = 0;
    qint64 ns = 0;
};

// count downloads over connections keep-alive connections spread over client threads.
DownloadFigures downloads(quint16 port, int connections, int threadCount, int count, const QByteArray& request)
{
    std::vector<DownloadFigures> parts;
    DownloadFigures all;
    all.ns = runKeepAliveLoad<DownloadConnection>(
        port, connections, threadCount, count, kTimeoutMs, &parts,
        [&](DownloadConnection& connection, int) { connection.send(request); },
        [](DownloadConnection& connection, DownloadFigures& part) {
            // Figures change only once the answer is whole; until then false reports the download
            // as still in flight.
            if (!connection.poll())
                return false;
            // The range request is answered with 206. Bodies of other answers count as failed but
            // still enter bodyBytes.
            if (connection.status() == 200 || connection.status() == 206)
                ++part.answered;
            else
                ++part.failed;
            part.bodyBytes += connection.takeBodyBytes();
            return true;
        });
    for (const DownloadFigures& part : parts) {
        all.answered += part.answered;
        all.failed += part.failed;
        all.bodyBytes += part.bodyBytes;
    }
    return all;
}

// The baseline: answers "GET /N" with N bytes held in memory, one thread, TLS.
class DownloadResponder : public QTcpServer
{
public:
    DownloadResponder(QList<QSslCertificate> chain, QSslKey key)
        : m_chain(std::move(chain))
        , m_key(std::move(key))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Parented to the server, so sockets still open are freed with it; those that disconnect
        // earlier delete themselves.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificateChain(m_chain);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Header and body go out in separate writes; without this option a small segment could
        // wait for the acknowledgement of the one before it.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void onReadyRead(QSslSocket* socket)
    {
        // An unfinished request is kept in the socket's dynamic property "in" until more bytes
        // come, which gives each connection its own parsing state.
        QByteArray buffer = socket->property("in").toByteArray() + socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            // "GET /" takes 5 characters, so the number starts at index 5 and runs to the next
            // space: in "GET /65536 HTTP/1.1" the space is at index 10, and 5 characters from
            // index 5 give 65536.
            const qint64 size = buffer.mid(5, buffer.indexOf(' ', 5) - 5).toLongLong();
            buffer.remove(0, end + 4);
            // Bodies are kept by size, so only the first request for a size pays for filling one.
            // A new entry starts empty, and the size comparison detects that.
            QByteArray& body = m_bodies[size];
            if (body.size() != size)
                body = QByteArray(size, 'b');
            socket->write("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: " + QByteArray::number(size)
                          + "\r\n\r\n");
            socket->write(body);
        }
        socket->setProperty("in", buffer);
    }

    const QList<QSslCertificate> m_chain;
    const QSslKey m_key;
    QHash<qint64, QByteArray> m_bodies;
};

QString mbPerSecond(qint64 bytes, qint64 ns)
{
    // 4194304 bytes in 500000000 ns give 8.0; a run without measured time prints a dash instead of
    // dividing by zero.
    return ns > 0 ? QString::number(double(bytes) / 1048576.0 / (double(ns) / 1e9), 'f', 1) : QStringLiteral("-");
}

QString perSecond(int count, qint64 ns)
{
    return ns > 0 ? QString::number(double(count) / (double(ns) / 1e9), 'f', 0) : QStringLiteral("-");
}

// One kind of download in both its forms. request goes to the server and baselineRequest to the
// responder, and both must ask for the same number of body bytes for the ratio to mean anything.
struct Phase
{
    const char* name;
    QByteArray request;
    QByteArray baselineRequest;
    int count;
};

void report(const char* name, const DownloadFigures& f, double cpuMs)
{
    std::printf("  %-34s %7s downloads/s %8s MB/s  (%d answered, %d other)", name, qPrintable(perSecond(f.answered, f.ns)),
                qPrintable(mbPerSecond(f.bodyBytes, f.ns)), f.answered, f.failed);
    // A negative cpuMs means not measured, as for the baseline. Otherwise 250 ms over 1000 answers
    // print as 250.0 us.
    if (cpuMs >= 0 && f.answered > 0)
        std::printf("  main thread CPU per download: %.1f us", cpuMs * 1000.0 / f.answered);
    std::printf("\n");
    std::fflush(stdout);
}

QByteArray attachmentIdNamed(bench_support::KeepAliveTlsConnection* connection, const QByteArray& auth,
                             const QByteArray& fileName)
{
    // Tries the ids from 1 upwards and takes the first whose answer names the file, so it relies
    // on a server with few attachments: an id above 64 is not found and gives an empty result.
    for (int id = 1; id <= 64; ++id) {
        const QByteArray answer = connection->exchange(
            bench_support::keepAliveRequest("GET", "/api/v1/attachments/" + QByteArray::number(id), auth));
        if (answer.contains("\"fileName\": \"" + fileName + "\""))
            return QByteArray::number(id);
    }
    return QByteArray();
}

}  // namespace

int webDownloadLoad(quint16 port, const QString& userName, const QString& password, int clients, int clientThreads,
                    int count, qint64 serverPid, const QString& certificateFile, const QString& keyFile)
{
    bench_support::KeepAliveTlsConnection first;
    if (!first.open(port))
        return 1;
    const QByteArray sessionHex = bench_support::webApiLogin(&first, userName, password);
    if (sessionHex.isEmpty())
        return 1;
    const QByteArray auth = "Authorization: Bearer " + sessionHex + "\r\n";
    QByteArray user;
    const QByteArray roomId = bench_support::webApiRoomWithNewUser(&first, auth, "web-downloader", password, &user);
    first.exchange(bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth,
                                              "{\"content\": \"downloads\"}"));
    // The message id comes from the room's list, not from the answer to the post, so an empty id
    // here also reveals a post that failed.
    const QByteArray messages =
        first.exchange(bench_support::keepAliveRequest("GET", "/api/v1/rooms/" + roomId + "/messages", auth));
    const QByteArray messageId = bench_support::numberAfter(messages, "messageId");
    if (roomId.isEmpty() || messageId.isEmpty()) {
        std::fprintf(stderr, "no message for the files:\n%s\n%s\n", user.constData(), messages.constData());
        return 1;
    }
    QByteArray form;
    for (const auto& [name, size] : {std::pair<QByteArray, qint64>{"large.bin", kLargeSize}, {"small.bin", kSmallSize}}) {
        form += "--b52\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"\r\n\r\n"
                + QByteArray(size, 'f') + "\r\n";
    }
    form += "--b52--\r\n";
    const QByteArray attached = first.exchange(
        "POST /api/v1/messages/" + messageId + "/attachments HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n"
        + auth + "Content-Type: multipart/form-data; boundary=b52\r\nContent-Length: " + QByteArray::number(form.size())
        + "\r\n\r\n" + form);
    const QByteArray largeId = attachmentIdNamed(&first, auth, "large.bin");
    const QByteArray smallId = attachmentIdNamed(&first, auth, "small.bin");
    if (largeId.isEmpty() || smallId.isEmpty()) {
        std::fprintf(stderr, "the files were not attached:\n%s\n", attached.constData());
        return 1;
    }

    const QList<Phase> phases = {
        {"GET 4 MiB file", bench_support::keepAliveRequest("GET", "/api/v1/attachments/" + largeId + "/large.bin", auth),
         "GET /" + QByteArray::number(kLargeSize) + " HTTP/1.1\r\n\r\n", count},
        {"GET 64 KiB file", bench_support::keepAliveRequest("GET", "/api/v1/attachments/" + smallId + "/small.bin", auth),
         "GET /" + QByteArray::number(kSmallSize) + " HTTP/1.1\r\n\r\n", count * 8},
        {"GET range 1 MiB- of 4 MiB file",
         bench_support::keepAliveRequest("GET", "/api/v1/attachments/" + largeId + "/large.bin",
                                         auth + "Range: bytes=" + QByteArray::number(kRangeFirst) + "-\r\n"),
         "GET /" + QByteArray::number(kLargeSize - kRangeFirst) + " HTTP/1.1\r\n\r\n", count},
    };
    std::vector<DownloadFigures> ours;
    std::printf("calyte_server, Web API downloads, %d keep-alive clients on %d threads:\n", clients, clientThreads);
    for (const Phase& phase : phases) {
        // Read right around one phase, so that the setup and the other phases stay out of its CPU
        // figure.
        const double before = mainThreadCpuMs(serverPid);
        ours.push_back(downloads(port, clients, clientThreads, phase.count, phase.request));
        const double after = mainThreadCpuMs(serverPid);
        report(phase.name, ours.back(), serverPid > 0 ? after - before : -1);
    }
    if (certificateFile.isEmpty() || keyFile.isEmpty())
        return 0;

    QList<QSslCertificate> chain;
    QSslKey privateKey;
    if (!loadTlsCredentials(certificateFile, keyFile, &chain, &privateKey))
        return 1;
    QThread responderThread;
    DownloadResponder* responder = nullptr;
    std::atomic<quint16> responderPort{0};
    QSemaphore listening;
    // Connected without a context object, the lambda runs in the thread that emits started, which
    // is the new one. The responder and its sockets therefore belong to that thread and are served
    // by its event loop.
    QObject::connect(&responderThread, &QThread::started, [&] {
        responder = new DownloadResponder(chain, privateKey);
        if (responder->listen(QHostAddress::LocalHost, 0))
            responderPort = responder->serverPort();
        listening.release();
    });
    responderThread.start();
    // Until the listen attempt is over, neither responder nor the port may be read here. Port 0
    // afterwards means that listening failed.
    listening.acquire();
    if (responderPort == 0)
        return 1;
    std::printf("minimal TLS HTTP responder, same certificate, one thread, bodies in memory (baseline):\n");
    for (qsizetype i = 0; i < phases.size(); ++i) {
        const DownloadFigures base = downloads(responderPort, clients, clientThreads, phases.at(i).count,
                                               phases.at(i).baselineRequest);
        report(phases.at(i).name, base, -1);
        if (base.ns > 0 && ours[size_t(i)].ns > 0 && base.answered > 0) {
            std::printf("    ratio of downloads/s, calyte_server / baseline: %.2f\n",
                        (double(ours[size_t(i)].answered) / double(ours[size_t(i)].ns))
                            / (double(base.answered) / double(base.ns)));
        }
    }
    // The responder must be deleted in its own thread while that thread's event loop still runs,
    // hence before quit(); the blocking call returns once it is gone.
    QMetaObject::invokeMethod(responder, [responder] { delete responder; }, Qt::BlockingQueuedConnection);
    responderThread.quit();
    responderThread.wait();
    return 0;
}
