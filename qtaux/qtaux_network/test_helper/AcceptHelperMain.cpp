// Listens on 127.0.0.1 with a descriptor limit only a few above the descriptors the process
// already holds, so that accepting fails once the test keeps that many connections open. Prints
// "port <n>" once listening and then every log message as "<type> <message>" (type as QtMsgType);
// answers every HTTP request with a 501 and closes. Ends by itself after a minute.
#include "HostPort.h"
#include "SslCertificateChain.h"
#include "TcpListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kSpareDescriptors = 3;

void printMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::printf("%d %s\n", int(type), qPrintable(message));
    std::fflush(stdout);
}

// The sanitizer checks an object's dynamic type against a cache and, on a miss, makes a pipe,
// which fails without free descriptors. Every path of the test runs once before the limit, so
// that the checks under the limit find their types cached.
void warmUp(quint16 port)
{
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QTcpSocket undecided;
    QTcpSocket answered;
    int closed = 0;
    for (QTcpSocket* socket : {&undecided, &answered}) {
        QObject::connect(socket, &QTcpSocket::disconnected, &loop, [&] {
            if (++closed == 2)
                loop.quit();
        });
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    QObject::connect(&undecided, &QTcpSocket::connected, [&] {
        undecided.write("GET");
        QTimer::singleShot(200, &undecided, [&] { undecided.disconnectFromHost(); });
    });
    QObject::connect(&answered, &QTcpSocket::connected, [&] { answered.write("POST / HTTP/1.1\r\n\r\n"); });
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The listener's pause, which only the limit brings about.
    auto* notifier = new QSocketNotifier(QSocketNotifier::Read);
    notifier->setEnabled(false);
    notifier->setEnabled(true);
    delete notifier;
}

int highestOpenDescriptor()
{
    int highest = 2;
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& entry : entries)
        highest = qMax(highest, entry.toInt());
    return highest;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(printMessage);
    TcpListener listener(HostPort(QStringLiteral("127.0.0.1"), 0), SslCertificateChain(), nullptr);
    if (!listener.isListening())
        return 2;
    listener.setProtocolResolveTimeoutMillis(60000);
    QObject::connect(&listener, &TcpListener::newHttpConnection, &app, [](QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });

    warmUp(listener.serverPort());
    // New descriptors take the lowest free numbers: the free ones below the highest open
    // descriptor are filled, so that only the spare ones stay free.
    const int highest = highestOpenDescriptor();
    for (;;) {
        const int descriptor = dup(STDIN_FILENO);
        if (descriptor < 0 || descriptor > highest) {
            if (descriptor >= 0)
                close(descriptor);
            break;
        }
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(highest + 1 + kSpareDescriptors);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 3;
    std::printf("port %d\n", int(listener.serverPort()));
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
