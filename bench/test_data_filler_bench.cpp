// Rates of the test-data fill: the server object over a fresh database in a temporary directory
// fills users, private rooms, public rooms, messages and attachments, and every populator's slice
// line ("N (P%) text messages created; R/sec") is printed with the time of each populator.
// Arguments: users, messages and attachments (200, 20000 and 200 by default).

#include "CalyteServer.h"
#include "CalyteServerConfig.h"
#include "EngineImpl.h"
#include "InitialDataFiller.h"
#include "StorageCache.h"
#include "StorageImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QElapsedTimer g_timer;
qint64 g_populatorStartMs = 0;

// Prints the fill's own lines, with the time since the populator began, and ends the loop at the end.
void handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QTextStream out(stdout);
    if (message.startsWith(QLatin1String("### "))) {
        g_populatorStartMs = g_timer.elapsed();
        out << message << '\n';
    } else if (message.contains(QLatin1String(" created;"))) {
        out << "  " << message << '\n';
    } else if (message == QLatin1String("Done.")) {
        out << "  done in " << (g_timer.elapsed() - g_populatorStartMs) << " ms\n";
    } else if (message == QLatin1String("*** DONE ***")) {
        out << "total " << g_timer.elapsed() << " ms\n";
        QCoreApplication::exit(0);
    }
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto count = [&](int index, int fallback) { return args.size() > index ? args.at(index).toInt() : fallback; };

    QTemporaryDir dir;
    writeFile(dir.filePath("config/names/rooms.txt"), "North\nSouth\nEast\nWest\nCentre\n");
    QByteArray lines;
    for (int i = 0; i < 500; ++i)
        lines += "Message line number " + QByteArray::number(i) + " with a few more words in it\n";
    writeFile(dir.filePath("config/texts/lines.txt"), lines);
    for (int i = 0; i < 3; ++i)
        writeFile(dir.filePath("config/files/file%1.bin").arg(i), QByteArray(64 * 1024 * (i + 1), char('a' + i)));
    const QJsonObject config{
        {"public_room_names_dirs", QJsonArray{"names"}},
        {"texts_dirs", QJsonArray{"texts"}},
        {"attachments_dirs", QJsonArray{"files"}},
        {"total_number_of_users", count(1, 200)},
        {"min_users_in_public_room", 2},
        {"max_users_in_public_room", 50},
        {"number_of_private_rooms_per_user", 5},
        {"total_number_of_public_rooms", 20},
        {"total_number_of_text_messages", count(2, 20000)},
        {"total_number_of_attachments", count(3, 200)},
        {"random_seed", 1},
    };
    writeFile(dir.filePath("config/filler.json"), QJsonDocument(config).toJson());

    auto* storage = new storage_impl::StorageImpl(dir.filePath("calyte_server_database_v9.db"), nullptr);
    engine_impl::EngineImpl engine(StorageCache::createImpl(storage, nullptr), nullptr);
    CalyteServer server(CalyteServerConfig(HostPort(), SslArgs(), false, dir.filePath("attachments"), 0, 0), &engine,
                        nullptr);
    qInstallMessageHandler(handler);
    g_timer.start();
    InitialDataFiller::start(dir.filePath("config/filler.json"), false, &server);
    const int status = QCoreApplication::exec();
    qInstallMessageHandler(nullptr);
    return status;
}
