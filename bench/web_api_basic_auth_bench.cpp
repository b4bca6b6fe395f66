// Main-thread stall of Basic authentication: starts the server program on a temporary storage
// directory and a free loopback port with an administrator, logs in over the Web API, and times
// GET /api/v1/status by Bearer, one after the other on one keep-alive connection: first alone
// (the baseline), then while BASIC connections each keep one Basic-authenticated status request
// in flight, so that password hashes run all the time. Prints p50, p99 and maximum of both, the
// Basic requests' own time, and exits 1 when a Bearer answer under Basic load took longer than
// the median Basic request: the main thread would then be hashing.
//
//   web_api_basic_auth_bench [REQUESTS [BASIC [SERVER_PATH]]]    defaults: 2000, 4, the built server
#include "BenchHttpConnection.h"
#include "BenchServerProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray Password = "Bench-pass-phrase-7";

using Connection = bench_support::KeepAliveTlsConnection;

struct Figures
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    if (ms.empty())
        return Figures();
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.at(std::min(ms.size() - 1, size_t(q * double(ms.size())))); };
    return Figures{at(0.5), at(0.99), ms.back()};
}

void print(const char* label, const Figures& f, size_t count)
{
    std::printf("%-34s n=%-5zu p50 %8.3f ms   p99 %8.3f ms   max %8.3f ms\n", label, count, f.p50, f.p99, f.max);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int requests = args.size() > 1 ? args.at(1).toInt() : 2000;
    const int basicInFlight = args.size() > 2 ? args.at(2).toInt() : 4;
    const QString serverPath = args.size() > 3 ? args.at(3) : QStringLiteral(CALYTE_SERVER_PATH);
    if (requests <= 0 || basicInFlight <= 0)
        return 2;

    bench_support::BenchServer server;
    if (!server.start(serverPath, Password))
        return 2;
    const quint16 port = server.port();

    Connection bearer;
    if (!bearer.open(port))
        return 2;
    const QByteArray login =
        bearer.exchange(bench_support::keepAliveRequest("POST", "/api/v1/login", "Content-Type: application/json\r\n",
                                "{\"userName\": \"admin\", \"password\": \"" + Password + "\"}"));
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]+);")).match(QString::fromLatin1(login));
    if (!cookie.hasMatch()) {
        std::fprintf(stderr, "no login:\n%s\n", login.constData());
        return 2;
    }
    const QByteArray bearerRequest =
        bench_support::keepAliveRequest("GET", "/api/v1/status", "Authorization: Bearer " + cookie.captured(1).toLatin1() + "\r\n");
    const QByteArray basicRequest =
        bench_support::keepAliveRequest("GET", "/api/v1/status", "Authorization: Basic " + ("admin:" + Password).toBase64() + "\r\n");

    const auto timeBearer = [&](const std::function<void()>& between) {
        std::vector<double> ms;
        for (int i = 0; i < requests; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!bearer.exchange(bearerRequest).startsWith("HTTP/1.1 200 "))
                return std::vector<double>();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            between();
        }
        return ms;
    };

    timeBearer([] {});  // warm-up
    const std::vector<double> baseline = timeBearer([] {});

    std::vector<std::unique_ptr<Connection>> basics;
    std::vector<QElapsedTimer> basicTimers(static_cast<size_t>(basicInFlight));
    std::vector<double> basicMs;
    int basicFailures = 0;
    for (int i = 0; i < basicInFlight; ++i) {
        basics.push_back(std::make_unique<Connection>());
        if (!basics.back()->open(port))
            return 2;
        basicTimers[size_t(i)].start();
        basics.back()->send(basicRequest);
    }
    const std::vector<double> loaded = timeBearer([&] {
        for (size_t i = 0; i < basics.size(); ++i) {
            const QByteArray answer = basics[i]->poll(0);
            if (answer.isEmpty())
                continue;
            basicMs.push_back(double(basicTimers[i].nsecsElapsed()) / 1e6);
            if (!answer.startsWith("HTTP/1.1 200 "))
                ++basicFailures;
            basicTimers[i].start();
            basics[i]->send(basicRequest);
        }
    });

    server.stop();
    if (baseline.empty() || loaded.empty() || basicMs.empty() || basicFailures > 0) {
        std::fprintf(stderr, "a request failed (%d Basic failures, %zu Basic answers)\n", basicFailures, basicMs.size());
        return 2;
    }

    const Figures base = figuresOf(baseline);
    const Figures load = figuresOf(loaded);
    const Figures basic = figuresOf(basicMs);
    print("Bearer status, alone (baseline)", base, baseline.size());
    const QByteArray loadedLabel = "Bearer status, " + QByteArray::number(basicInFlight) + " Basic in flight";
    print(loadedLabel.constData(), load, loaded.size());
    print("Basic status (hash on the pool)", basic, basicMs.size());
    const bool stalled = load.max >= basic.p50;
    std::printf("%s\n", stalled ? "STALL: a Bearer answer waited as long as a hash" : "no stall");
    return stalled ? 1 : 0;
}
