// Load generator of the native client protocol; see the README ("scripts/bench-load").
//
//   calyte_load --port P [--server-pid PID] [--certificate FILE --key FILE] [--in-flight K]
//               [--client-threads T] [--hold-seconds S] [--ping-interval-seconds S]
//               [--user NAME --password PASSWORD [--accounts K]] N
//   calyte_load --serve-tls CERTIFICATE_FILE KEY_FILE      (the baseline, started by the above)

#include "EchoTlsServer.h"
#include "LoadRun.h"
#include "User.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSslSocket>
#include <QThread>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <sys/resource.h>

namespace {

void raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// VmRSS of /proc/<pid>/status in bytes; -1 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

QString percentiles(std::vector<double> values)
{
    if (values.empty())
        return QStringLiteral("none");
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[size_t(q * double(values.size() - 1))]; };
    return QStringLiteral("p50 %1  p90 %2  p99 %3  max %4  (%5 samples)")
        .arg(at(0.5), 0, 'f', 2)
        .arg(at(0.9), 0, 'f', 2)
        .arg(at(0.99), 0, 'f', 2)
        .arg(values.back(), 0, 'f', 2)
        .arg(values.size());
}

void report(const QString& name, const LoadRun::Settings& settings, const LoadRun::Results& results, qint64 rssBefore,
            qint64 rssAfter)
{
    const double mib = 1024.0 * 1024.0;
    std::printf("%s on port %u, %d connections:\n", qPrintable(name), settings.port, settings.connectionCount);
    std::printf("  held %d, failed %d, dropped %d\n", results.held, results.failed, results.dropped);
    if (rssBefore > 0 && rssAfter > 0) {
        std::printf("  server VmRSS %.1f MiB -> %.1f MiB: %.1f KiB per connection\n", double(rssBefore) / mib,
                    double(rssAfter) / mib, double(rssAfter - rssBefore) / 1024.0 / qMax(1, settings.connectionCount));
    }
    std::printf("  %.0f handshakes/s (%d in flight at most)\n",
                double(results.handshakeMs.size()) * 1000.0 / double(qMax<qint64>(1, results.connectPhaseMs)),
                settings.handshakesInFlight);
    std::printf("  handshake ms: %s\n", qPrintable(percentiles(results.handshakeMs)));
    if (!settings.userName.isEmpty()) {
        std::printf("  %.0f logins/s\n",
                    double(results.loginMs.size()) * 1000.0 / double(qMax<qint64>(1, results.connectPhaseMs)));
        std::printf("  login ms: %s\n", qPrintable(percentiles(results.loginMs)));
    }
    std::printf("  ping ms (all held): %s\n", qPrintable(percentiles(results.pingMs)));
    std::fflush(stdout);
}

// The cost of one password check in this process: the median of a few verifications of a fresh
// hash of the password.
double passwordCheckMs(const QString& password)
{
    const QString hash = User::passwordHash(password);
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!User::verifyPassword(password, hash))
            return -1;
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The connections spread over client threads, so that no client event loop polls them all;
// the server is measured once every thread has its connections up.
LoadRun::Results measure(const LoadRun::Settings& settings, int threadCount, qint64 serverPid, qint64* rssBefore,
                         qint64* rssAfter)
{
    *rssBefore = residentBytes(serverPid);
    QSemaphore up;
    QSemaphore hold;
    std::vector<LoadRun::Results> results;
    results.resize(size_t(threadCount));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        LoadRun::Settings share = settings;
        share.connectionCount = settings.connectionCount / threadCount + (i < settings.connectionCount % threadCount);
        share.handshakesInFlight = qMax(1, settings.handshakesInFlight / threadCount);
        share.loginNameOffset = i * (settings.connectionCount / threadCount) + qMin(i, settings.connectionCount % threadCount);
        threads.emplace_back(QThread::create([share, &up, &hold, &result = results[size_t(i)]] {
            LoadRun run(share);
            result = run.run([&] {
                up.release();
                hold.acquire();
            });
        }));
        threads.back()->start();
    }
    up.acquire(threadCount);
    *rssAfter = residentBytes(serverPid);
    hold.release(threadCount);
    LoadRun::Results all;
    for (int i = 0; i < threadCount; ++i) {
        threads[size_t(i)]->wait();
        const LoadRun::Results& part = results[size_t(i)];
        all.held += part.held;
        all.failed += part.failed;
        all.dropped += part.dropped;
        all.connectPhaseMs = qMax(all.connectPhaseMs, part.connectPhaseMs);
        all.handshakeMs.insert(all.handshakeMs.end(), part.handshakeMs.begin(), part.handshakeMs.end());
        all.loginMs.insert(all.loginMs.end(), part.loginMs.begin(), part.loginMs.end());
        all.pingMs.insert(all.pingMs.end(), part.pingMs.begin(), part.pingMs.end());
    }
    return all;
}

int serveTls(const QString& certificateFile, const QString& keyFile)
{
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return 1;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificate.readAll());
    const QByteArray keyPem = key.readAll();
    QSslKey privateKey(keyPem, QSsl::Ec);
    if (privateKey.isNull())
        privateKey = QSslKey(keyPem, QSsl::Rsa);
    if (chain.isEmpty() || privateKey.isNull())
        return 1;
    EchoTlsServer server(chain, privateKey);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("listening on %u\n", server.serverPort());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    raiseOpenFileLimit();
    QCommandLineParser parser;
    const QCommandLineOption serveTlsOption(QStringLiteral("serve-tls"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The server's port."), QStringLiteral("P"));
    const QCommandLineOption pidOption(QStringLiteral("server-pid"), QStringLiteral("The server's process."),
                                       QStringLiteral("PID"));
    const QCommandLineOption certificateOption(QStringLiteral("certificate"),
                                               QStringLiteral("The server's certificate, for the baseline."),
                                               QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Its private key."), QStringLiteral("FILE"));
    const QCommandLineOption inFlightOption(QStringLiteral("in-flight"), QStringLiteral("Handshakes in flight."),
                                            QStringLiteral("K"), QStringLiteral("64"));
    const QCommandLineOption threadsOption(QStringLiteral("client-threads"), QStringLiteral("Client threads."),
                                           QStringLiteral("T"), QStringLiteral("4"));
    const QCommandLineOption holdOption(QStringLiteral("hold-seconds"), QStringLiteral("Holding time."),
                                        QStringLiteral("S"), QStringLiteral("40"));
    const QCommandLineOption pingOption(QStringLiteral("ping-interval-seconds"), QStringLiteral("Ping interval."),
                                        QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Logs every connection in as this user."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Its password."),
                                            QStringLiteral("PASSWORD"));
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"),
        QStringLiteral("Creates K accounts as the --user administrator and spreads the logins over them."),
        QStringLiteral("K"), QStringLiteral("1"));
    parser.addOptions({serveTlsOption, portOption, pidOption, certificateOption, keyOption, inFlightOption, threadsOption, holdOption,
                       pingOption, userOption, passwordOption, accountsOption});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("Connections."));
    parser.process(application);
    const QStringList positional = parser.positionalArguments();

    if (parser.isSet(serveTlsOption))
        return positional.size() == 2 ? serveTls(positional.at(0), positional.at(1)) : 1;

    LoadRun::Settings settings;
    settings.port = quint16(parser.value(portOption).toUInt());
    settings.connectionCount = positional.value(0).toInt();
    settings.handshakesInFlight = qMax(1, parser.value(inFlightOption).toInt());
    settings.holdMs = parser.value(holdOption).toInt() * 1000;
    settings.pingIntervalMs = qMax(1, parser.value(pingOption).toInt()) * 1000;
    settings.userName = parser.value(userOption);
    settings.password = parser.value(passwordOption);
    if (settings.port == 0 || settings.connectionCount <= 0) {
        parser.showHelp(1);
    }

    const int accountCount = parser.value(accountsOption).toInt();
    if (accountCount > 1 && !settings.userName.isEmpty()) {
        QString error;
        settings.loginNames = LoadRun::createAccounts(settings, accountCount, &error);
        if (settings.loginNames.isEmpty()) {
            std::fprintf(stderr, "cannot create the accounts: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("logins spread over %d accounts\n", accountCount);
    }

    const int threadCount = qBound(1, parser.value(threadsOption).toInt(), settings.connectionCount);
    qint64 before = -1;
    qint64 after = -1;
    const qint64 serverPid = parser.value(pidOption).toLongLong();
    const LoadRun::Results results = measure(settings, threadCount, serverPid, &before, &after);
    report(QStringLiteral("calyte_server"), settings, results, before, after);
    if (!settings.userName.isEmpty())
        std::printf("  one password check in this process: %.2f ms\n", passwordCheckMs(settings.password));

    if (parser.isSet(certificateOption) && parser.isSet(keyOption)) {
        QProcess baseline;
        baseline.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--serve-tls"), parser.value(certificateOption), parser.value(keyOption)});
        if (!baseline.waitForReadyRead(30000)) {
            std::fprintf(stderr, "the minimal TLS server did not start\n");
            return 1;
        }
        LoadRun::Settings baselineSettings = settings;
        baselineSettings.userName.clear();
        baselineSettings.loginNames.clear();
        baselineSettings.anyFrameAnswers = true;
        baselineSettings.port = quint16(baseline.readLine().trimmed().split(' ').value(2).toUInt());
        const LoadRun::Results baselineResults = measure(baselineSettings, threadCount, baseline.processId(), &before, &after);
        report(QStringLiteral("minimal TLS echo server, same certificate"), baselineSettings, baselineResults, before,
               after);
        baseline.kill();
        baseline.waitForFinished(10000);
    }
    return 0;
}
