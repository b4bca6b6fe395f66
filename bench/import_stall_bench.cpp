// The longest stall of the main thread while an administrator imports N users (default 500; give
// another count as the first argument). The import runs through ImportUsersRequestHandler, which
// hashes every password on the global thread pool and then writes in one pass; the baseline, in
// the same run, is the synchronous form that hashes on the main thread before that same pass.
// A 1 ms timer on the main thread measures the stall as the longest gap between its ticks.

#include "CalyteServer.h"
#include "CalyteServerConfig.h"
#include "EngineImpl.h"
#include "ImportUsersRequestHandler.h"
#include "StorageCache.h"
#include "StorageImpl.h"
#include "User.h"
#include "UserEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

using namespace client_server_protocol;
using network_message_processor_impl::ImportUsersRequestHandler;

namespace {

QList<UserToImport> usersToImport(const QString& prefix, int count)
{
    QList<UserToImport> users;
    for (int i = 0; i < count; ++i) {
        users.append(UserToImport(prefix + QString::number(i), QStringLiteral("Pass-%1").arg(i), UserStatus::Active,
                                  false, UserProperties(), {}, {}));
    }
    return users;
}

// Longest gap between the ticks of a 1 ms timer while the work runs; the work calls done().
struct StallMeter
{
    qint64 longestGapMs = 0;
    qint64 totalMs = 0;

    void measure(const std::function<void(const std::function<void()>& done)>& work)
    {
        QEventLoop loop;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QElapsedTimer total;
        QElapsedTimer sinceTick;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGapMs = qMax(longestGapMs, sinceTick.restart());
        });
        QTimer::singleShot(0, [&] {
            total.start();
            sinceTick.start();
            ticker.start();
            work([&] {
                longestGapMs = qMax(longestGapMs, sinceTick.elapsed());
                totalMs = total.elapsed();
                ticker.stop();
                loop.quit();
            });
        });
        loop.exec();
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 500;
    QTemporaryDir dir;
    auto* storage = new storage_impl::StorageImpl(dir.filePath(QStringLiteral("calyte_server_database_v9.db")), nullptr);
    engine_impl::EngineImpl engine(StorageCache::createImpl(storage, nullptr), nullptr);
    CalyteServer server(CalyteServerConfig(HostPort(), SslArgs(), false, dir.filePath(QStringLiteral("attachments")), 0, 0),
                        &engine, nullptr);
    const qint64 adminId = engine.userEngine()->nextUserId();
    engine.userEngine()->createUser(User(adminId, QStringLiteral("admin"), User::passwordHash(QStringLiteral("Admin-1")),
                                         UserStatus::Active, true, UserProperties(), 1, 1));

    // Baseline: every hash on the main thread, then the same write pass.
    StallMeter baseline;
    baseline.measure([&](const std::function<void()>& done) {
        const QList<UserToImport> users = usersToImport(QStringLiteral("sync"), count);
        QStringList hashes;
        for (const UserToImport& user : users)
            hashes.append(User::passwordHash(ImportUsersRequestHandler::passwordOf(user)));
        ImportUsersRequestHandler::doImport(users, hashes, &engine);
        done();
    });

    // The handler.
    StallMeter handler;
    handler.measure([&](const std::function<void()>& done) {
        auto* importer = new ImportUsersRequestHandler(ImportUsersRequest(1, usersToImport(QStringLiteral("pool"), count)));
        importer->init(adminId, &server, QByteArray(), QByteArray());
        QObject::connect(importer, &network_message_processor_impl::RequestHandler::responseCreated,
                         [done](Response* response) {
                             delete response;
                             done();
                         });
        importer->startAndDeleteLater();
    });
    QThreadPool::globalInstance()->waitForDone();

    QTextStream out(stdout);
    out << "import of " << count << " users, " << engine.userEngine()->allUsers().size() - 1 << " stored\n";
    out << "longest main-thread stall, handler (hashes on the pool): " << handler.longestGapMs << " ms (import took "
        << handler.totalMs << " ms)\n";
    out << "longest main-thread stall, baseline (hashes on the main thread): " << baseline.longestGapMs
        << " ms (import took " << baseline.totalMs << " ms)\n";
    return 0;
}
