// Sends one large file part with curl -F to an HttpServer on loopback and prints the time, the
// growth of the resident size while it streamed in (the peak over the size before), and whether
// the SHA-1 of the part as stored equals the file's. A first upload of 1 MiB touches the code and
// the allocator's first blocks, so that the figure is what the size of an upload costs. Exits 1 when the digests differ or the
// resident size grew by MAX_GROWTH_KIB or more.
//
//   multipart_upload_bench [SIZE_MIB [MAX_GROWTH_KIB]]    defaults: 1024 and 3072
#include "HttpMultipartPartDevice.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "MultipartTestBody.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// VmRSS or VmHWM of the process in KiB; -1 when it cannot be read.
qint64 statusKib(const QByteArray& key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak resident size starts again from the current one.
bool resetPeakResidentSize()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 sizeMib = args.size() > 1 ? args.at(1).toLongLong() : 1024;
    const qint64 maxGrowthKib = args.size() > 2 ? args.at(2).toLongLong() : 3072;
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty() || sizeMib <= 0) {
        std::fprintf(stderr, "needs curl and a positive size\n");
        return 2;
    }

    // The sent file and the server's part file in a directory of the benchmark's own.
    QTemporaryDir dir;
    if (!dir.isValid() || !qputenv("TMPDIR", QFile::encodeName(dir.path())))
        return 2;
    const QString warmUpPath = dir.filePath(QStringLiteral("warm-up.bin"));
    const QString path = dir.filePath(QStringLiteral("sent.bin"));
    std::printf("writing %lld MiB ...\n", static_cast<long long>(sizeMib));
    std::fflush(stdout);
    const QByteArray warmUpSha1 = test_support::writeUploadFile(warmUpPath, 1048576);
    const QByteArray sentSha1 = test_support::writeUploadFile(path, sizeMib * 1048576);
    if (sentSha1.isEmpty() || warmUpSha1.isEmpty())
        return 2;

    HttpServer server;
    QTcpServer listener;
    QObject::connect(&listener, &QTcpServer::newConnection, [&]() {
        while (QTcpSocket* socket = listener.nextPendingConnection())
            server.handleIncomingConnection(socket);
    });
    if (!listener.listen(QHostAddress::LocalHost))
        return 2;

    qint64 peakGrowthKib = -1;
    qint64 rssBeforeKib = 0;
    QElapsedTimer timer;
    QObject::connect(&server, &HttpServer::httpRequest, [&](HttpRequestContext* context) {
        // The transfer is done: measured before the digest reads the file.
        peakGrowthKib = statusKib("VmHWM") - rssBeforeKib;
        std::unique_ptr<HttpMultipartPartDevice> device(context->request()->body()->multipartDevice(0));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (device != nullptr && device->open(QIODevice::ReadOnly))
            hash.addData(device.get());
        context->response()->send(hash.result().toHex());
    });

    const auto upload = [&](const QString& file) {
        QProcess process;
        QObject::connect(&process, &QProcess::finished, &app, &QCoreApplication::quit);
        process.start(curl, {"-s", "-S", "-F", "f=@" + file, QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort())});
        app.exec();
        return process.readAllStandardOutput();
    };
    if (upload(warmUpPath) != warmUpSha1) {
        std::fprintf(stderr, "the warm-up upload failed\n");
        return 1;
    }
    rssBeforeKib = statusKib("VmRSS");
    if (!resetPeakResidentSize() || rssBeforeKib < 0) {
        std::fprintf(stderr, "cannot read the resident size\n");
        return 2;
    }
    timer.start();
    const QByteArray receivedSha1 = upload(path);
    const double seconds = double(timer.elapsed()) / 1000.0;

    const bool sameDigest = receivedSha1 == sentSha1;
    std::printf("%lld MiB in %.1f s (%.0f MiB/s), resident size grew by %lld KiB after the warm-up, SHA-1 %s\n",
                static_cast<long long>(sizeMib), seconds, double(sizeMib) / seconds,
                static_cast<long long>(peakGrowthKib), sameDigest ? "equal" : "differs");
    return sameDigest && peakGrowthKib >= 0 && peakGrowthKib < maxGrowthKib ? 0 : 1;
}
