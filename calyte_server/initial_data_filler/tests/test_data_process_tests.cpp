/*
 * Runs the server as a child process with a test-data configuration and judges it from outside, by
 * its output, exit code, database and stored files. The first test writes a small set of sources,
 * lets the fill finish, stops the server and compares the rows with what the configuration
 * implies. The second makes the fill so large that a network request and a SIGTERM fall in the
 * middle of it. The third gives configurations that cannot be loaded. The database is opened after
 * the process has ended, so the queries see its final state.
 */
#include "AttachmentStorageUtil.h"
#include "FileTreeIterator.h"
#include "FileUtil.h"
#include "ProcessTestSupport.h"
#include "ReadOnlyDatabase.h"
#include "TestUtil.h"
#include "TextMessageProperties.h"
#include "User.h"
#include "UserProperties.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using test_support::ServerProcess;

namespace {

constexpr qint64 kWeekMs = 604800000;
constexpr qint64 kHourMs = 3600000;

// Makes the parent directories first, because QFile::open does not create them. A failing ASSERT
// returns from this helper alone: the failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void writeJpeg(const QString& path, Qt::GlobalColor color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "JPG"));
}

// The test-data configuration with its directories, in a directory of its own.
QString writeConfiguration(const QString& dir)
{
    // The pictures are the templates for users. The last one lies in a subdirectory and has an
    // upper-case extension, so the fill must search recursively and ignore case to find all three.
    writeJpeg(dir + "/characters/admin.jpg", Qt::red);
    writeJpeg(dir + "/characters/Red_Fox.jpg", Qt::green);
    writeJpeg(dir + "/characters/more/Snow_Owl.JPG", Qt::blue);
    // The mixed line endings and the blank line must still give three names, with no carriage
    // return left on "Kitchen" and no empty name.
    writeFile(dir + "/names/rooms.txt", "Garden\nKitchen\r\n\nLibrary\n");
    // Three texts come from this: the blank line is dropped and "second line" loses the spaces
    // around it.
    writeFile(dir + "/texts/a.txt", "First line\n  second line  \n\nthird\n");
    // The sizes are 1000, 3 and 0 bytes, so an empty file also goes through storing and
    // checksumming.
    writeFile(dir + "/files/one.bin", QByteArray(1000, 'a'));
    writeFile(dir + "/files/two.txt", "two");
    writeFile(dir + "/files/three.dat", QByteArray());
    // The directory names are relative; the directories themselves lie beside filler.json.
    const QJsonObject config{
        {"characters_dirs", QJsonArray{"characters"}},
        {"public_room_names_dirs", QJsonArray{"names"}},
        {"texts_dirs", QJsonArray{"texts"}},
        {"attachments_dirs", QJsonArray{"files"}},
        {"total_number_of_users", 10},
        {"min_users_in_public_room", 1},
        {"max_users_in_public_room", 6},
        {"number_of_private_rooms_per_user", 3},
        {"total_number_of_public_rooms", 7},
        {"total_number_of_text_messages", 200},
        {"total_number_of_attachments", 10},
        {"random_seed", 20261219},
    };
    const QString path = dir + "/filler.json";
    writeFile(path, QJsonDocument(config).toJson());
    return path;
}

TEST(TestDataProcessTest, ConfiguredFillIsCompleteAndConsistent)
{
    ServerProcess server(filler_test::serverPath());
    const QString configDir = server.dir() + "/config";
    const QString configPath = writeConfiguration(configDir);
    // Together with end, taken once the fill has reported that it is done, this brackets the run.
    // The timestamp checks below derive their bounds from the two values.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(server.start(server.defaultArgs() + QStringList{"--test-data-filler-config", configPath}));
    ASSERT_TRUE(server.waitForOutput("*** DONE ***", 120000)) << server.output().toStdString();
    const qint64 end = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(server.sendSignal(SIGTERM));
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_EQ(server.exitCode(), 0);
    const QString output = server.output();
    EXPECT_FALSE(output.contains(" CRITICAL ")) << output.toStdString();
    for (const char* line : {"### Creating users...", "### Creating private rooms...", "### Creating public rooms...",
                             "### Creating text messages...", "### Creating attachments..."})
        EXPECT_EQ(server.outputCount(line), 1) << line;
    // One closing line for each of the five headings above; the pattern accepts both kinds of line
    // ending.
    EXPECT_EQ(output.count(QRegularExpression(" - Done\\.\\r?\\n")), 5);
    EXPECT_FALSE(output.contains("Welcome!"));

    const ReadOnlyDatabase db(server.databaseFilePath());
    ASSERT_TRUE(db.isOpen());

    // Users: the administrator, then the three templates three times.
    QMap<QString, QVariantList> users;
    // Keyed by user name, so a repeated name would shrink the map and fail the comparison of keys.
    // The column positions used below are 0 name, 1 hash, 2 administrator flag, 3 properties, 4
    // id.
    for (const QVariantList& row : db.rows("SELECT USER_NAME, PASSWORD_HASH, IS_ADMIN, PROPERTIES, USER_ID FROM USER"))
        users.insert(row.at(0).toString(), row);
    // QMap returns its keys sorted, so the expected list is in that order too. The administrator
    // already holds "admin", so the users made from admin.jpg get the suffixes 1 to 3, while the
    // other templates use the plain name first and then 1 and 2.
    EXPECT_EQ(users.keys(), (QStringList{"admin", "admin1", "admin2", "admin3", "red", "red1", "red2", "snow",
                                         "snow1", "snow2"}));
    for (const QVariantList& user : users) {
        const QString name = user.at(0).toString();
        SCOPED_TRACE(name.toStdString());
        const bool isAdmin = name.startsWith("admin");
        EXPECT_EQ(user.at(2).toInt() != 0, isAdmin);
        // Users of one template share a password, which is the user name without its number:
        // "red2" gives "red", and "snow" stays as it is. Cutting one character is enough because
        // the suffixes here have one digit. Administrators have a fixed password instead.
        const QString basePassword = isAdmin ? "tovix" : name.left(name.size() - (name.back().isDigit() ? 1 : 0));
        EXPECT_TRUE(User::verifyPassword(basePassword, user.at(1).toString()));
    }
    const auto nickname = [&](const char* name) {
        return UserProperties::fromByteArray(users.value(name).at(3).toByteArray()).nickname();
    };
    // The nickname keeps the case of the file name and turns underscores into spaces, with the
    // number set off by a space: Snow_Owl gives "Snow Owl 1" for "snow1".
    EXPECT_EQ(nickname("admin"), "Admin");
    EXPECT_EQ(nickname("admin2"), "admin 2");
    EXPECT_EQ(nickname("red"), "Red Fox");
    EXPECT_EQ(nickname("snow1"), "Snow Owl 1");
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM USER_PICTURE"), 9) << "all but the administrator";
    EXPECT_EQ(db.number(QString("SELECT COUNT(*) FROM USER_PICTURE WHERE USER_ID = %1")
                            .arg(users.value("admin").at(4).toLongLong())
                            .toUtf8()),
              0);

    // Private rooms: min(10 * 9 / 2, 10 * 3 / 2) distinct pairs.
    const QList<QVariantList> privateRooms = db.rows(
        "SELECT r.ROOM_ID, MIN(m.USER_ID), MAX(m.USER_ID), COUNT(*) FROM ROOM r JOIN USER_TO_ROOM_RELATION m "
        "ON m.ROOM_ID = r.ROOM_ID WHERE r.ROOM_TYPE = 0 GROUP BY r.ROOM_ID");
    EXPECT_EQ(privateRooms.size(), 15);
    QSet<QPair<qint64, qint64>> pairs;
    for (const QVariantList& room : privateRooms) {
        EXPECT_EQ(room.at(3).toInt(), 2);
        // The smallest and largest member ids differ, so the two members are two users. Taking
        // them in this order also makes a pair the same whichever way round it was stored, which
        // lets the set below reveal a repeated pair.
        EXPECT_LT(room.at(1).toLongLong(), room.at(2).toLongLong());
        pairs.insert({room.at(1).toLongLong(), room.at(2).toLongLong()});
    }
    EXPECT_EQ(pairs.size(), 15);

    // Public rooms: 7 named from the 3 lines, each line two or three times, 1 to 6 members.
    QMap<QString, int> nameUses;
    for (const QVariantList& room : db.rows("SELECT r.ROOM_NAME, COUNT(*) FROM ROOM r JOIN USER_TO_ROOM_RELATION m "
                                            "ON m.ROOM_ID = r.ROOM_ID WHERE r.ROOM_TYPE = 1 GROUP BY r.ROOM_ID")) {
        ++nameUses[room.at(0).toString()];
        EXPECT_GE(room.at(1).toInt(), 1);
        EXPECT_LE(room.at(1).toInt(), 6);
    }
    EXPECT_EQ(nameUses.keys(), (QStringList{"Garden", "Kitchen", "Library"}));
    // Seven rooms over three names means 3 + 2 + 2.
    for (const int uses : nameUses)
        EXPECT_TRUE(uses == 2 || uses == 3) << uses;

    // Messages.
    QMap<qint64, QSet<qint64>> membersByRoom;
    for (const QVariantList& row : db.rows("SELECT ROOM_ID, USER_ID FROM USER_TO_ROOM_RELATION"))
        membersByRoom[row.at(0).toLongLong()].insert(row.at(1).toLongLong());
    const QList<QVariantList> messages =
        db.rows("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
                "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS "
                "FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID");
    // An ASSERT, because first() and last() further down need a list that is not empty.
    ASSERT_EQ(messages.size(), 200);
    QMap<qint64, QVariantList> messagesById;
    for (const QVariantList& m : messages)
        messagesById.insert(m.at(0).toLongLong(), m);
    int issues = 0;
    int comments = 0;
    qint64 previousCreated = 0;
    for (const QVariantList& m : messages) {
        const qint64 roomId = m.at(2).toLongLong();
        // For an unknown room, operator[] inserts an empty set, so the membership checks fail
        // instead of reading a missing entry.
        const QSet<qint64>& members = membersByRoom[roomId];
        const TextMessageProperties properties = TextMessageProperties::fromByteArray(m.at(7).toByteArray());
        const qint64 created = m.at(8).toLongLong();
        const qint64 lastEdited = properties.lastEditedUtcMillis();
        const qint64 lastModified = m.at(9).toLongLong();
        SCOPED_TRACE(m.at(0).toLongLong());
        EXPECT_TRUE(members.contains(m.at(1).toLongLong()));
        EXPECT_EQ(m.at(5).toInt(), 1);
        EXPECT_TRUE(QStringList({"First line", "second line", "third"}).contains(m.at(6).toString()));
        EXPECT_GE(created, previousCreated) << "spread over the year in the order made";
        EXPECT_GE(created, start - 365 * 24 * kHourMs);
        EXPECT_LE(created, end);
        previousCreated = created;
        // The times form a chain: created, then last edited less than a week later, then last
        // modified less than a week after that.
        EXPECT_LE(created, lastEdited);
        EXPECT_LT(lastEdited - created, kWeekMs);
        EXPECT_LE(lastEdited, lastModified);
        EXPECT_LT(lastModified - lastEdited, kWeekMs);
        // A read falls within the hour after the message was made, and is cut off at the present,
        // so a recent message has no reads in the future.
        const QMap<qint64, qint64>& reads = properties.textMessageReadTimestamps().userIdToReadUtcMillisMap();
        for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
            EXPECT_TRUE(members.contains(it.key()));
            EXPECT_GE(it.value(), created);
            EXPECT_LT(it.value(), created + kHourMs);
            EXPECT_LE(it.value(), end);
        }
        const qint64 parentId = m.at(3).toLongLong();
        // A NULL parent converts to 0, so zero stands for a top-level message.
        if (parentId != 0) {
            ++comments;
            // Stops the test here, because the checks below index into the parent's row, and a
            // missing parent would give an empty one.
            ASSERT_TRUE(messagesById.contains(parentId));
            EXPECT_LT(parentId, m.at(0).toLongLong());
            EXPECT_EQ(messagesById.value(parentId).at(3).toLongLong(), 0) << "parents are top-level";
            EXPECT_EQ(messagesById.value(parentId).at(2).toLongLong(), roomId);
            EXPECT_EQ(m.at(4).toInt(), 0) << "a comment is no issue";
        }
        if (m.at(4).toInt() == 256) {
            ++issues;
            const QList<qint64> assignees = properties.issueAssignees().toList();
            EXPECT_LE(assignees.size(), 5);
            EXPECT_TRUE(std::is_sorted(assignees.cbegin(), assignees.cend()));
            for (const qint64 assignee : assignees)
                EXPECT_TRUE(members.contains(assignee));
        } else {
            EXPECT_EQ(m.at(4).toInt(), 0);
        }
    }
    // The k-th of c messages is (c - k) / c of a year older than its making: the first almost a year.
    const qint64 yearMs = 365 * 24 * kHourMs;
    // With 200 messages the first is 199/200 of a year old, so it lies yearMs / 200 = 157680000
    // ms, about 43.8 hours, after the point one year back. The moment of making is known just to
    // lie between start and end, hence the two bounds.
    EXPECT_GE(messages.first().at(8).toLongLong(), start - yearMs + yearMs / 200);
    EXPECT_LE(messages.first().at(8).toLongLong(), end - yearMs + yearMs / 200);
    // For the last message k equals c, so its age is zero and it cannot lie before the start.
    EXPECT_GE(messages.last().at(8).toLongLong(), start);
    EXPECT_GT(comments, 0);
    EXPECT_GT(issues, 0);

    // Attachments: the three files in listing order, round and round.
    QList<QFileInfo> sources;
    // The expected order comes from the same kind of directory walk, not from a fixed list, since
    // the listing order is not settled by the names written above. An entry with an empty file
    // name marks the end.
    FileTreeIterator iterator({configDir + "/files"});
    for (QFileInfo entry = iterator.next(); !entry.fileName().isEmpty(); entry = iterator.next()) {
        if (entry.isFile())
            sources.append(entry);
    }
    ASSERT_EQ(sources.size(), 3);
    const QList<QVariantList> attachments =
        db.rows("SELECT ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
                "FILE_CHECKSUM FROM ATTACHMENT ORDER BY ATTACHMENT_ID");
    ASSERT_EQ(attachments.size(), 10);
    for (int i = 0; i < attachments.size(); ++i) {
        const QVariantList& a = attachments[i];
        // Ten attachments over three files: indexes 0, 3, 6 and 9 take the first file, and the
        // other two are used three times each.
        const QFileInfo& source = sources[i % 3];
        SCOPED_TRACE(i);
        QByteArray bytes;
        ASSERT_TRUE(FileUtil::readAll(source.absoluteFilePath(), &bytes));
        ASSERT_TRUE(messagesById.contains(a.at(1).toLongLong()));
        EXPECT_EQ(a.at(2).toLongLong(), messagesById.value(a.at(1).toLongLong()).at(2).toLongLong());
        EXPECT_EQ(a.at(3).toInt(), 15);
        EXPECT_EQ(a.at(4).toString(), source.fileName());
        EXPECT_EQ(a.at(5).toLongLong(), source.size());
        // The column holds the raw SHA-1 digest, not its hexadecimal text.
        EXPECT_EQ(a.at(6).toByteArray(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
        QByteArray stored;
        ASSERT_TRUE(FileUtil::readAll(attachment_file_storage_impl::AttachmentStorageUtil::attachmentFilePathName(
                                          a.at(0).toLongLong(), server.storageDir() + "/attachments"),
                                      &stored));
        EXPECT_EQ(stored, bytes);
    }
}

TEST(TestDataProcessTest, RequestDuringTheFillIsAnsweredAndAStopEndsTheFillInOrder)
{
    ServerProcess server(filler_test::serverPath());
    const QString configPath = server.dir() + "/filler.json";
    // Two million messages keep the fill busy long enough for the request and the signal to arrive
    // before it ends.
    writeFile(configPath, R"({"total_number_of_users": 4, "number_of_private_rooms_per_user": 3,
                              "total_number_of_text_messages": 2000000})");
    ASSERT_TRUE(server.start(server.defaultArgs() + QStringList{"--test-data-filler-config", configPath}));
    const quint16 port = server.waitForListeningPort();
    ASSERT_NE(port, 0) << server.output().toStdString();
    ASSERT_TRUE(server.waitForOutput("text messages created;")) << "a slice has ended";

    QTcpSocket client;
    client.connectToHost("127.0.0.1", port);
    // The answer comes between two slices of the fill; a loaded sanitizer build makes those long.
    ASSERT_TRUE(test_support::waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 30000));
    client.write("GET /api/v1/events HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // Collects bytes until the connection is closed, so the status line is checked on the whole
    // answer and not on a first fragment.
    QByteArray answer;
    ASSERT_TRUE(test_support::waitFor(
        [&] {
            answer += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        },
        30000));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 101 Switching Protocols\r\n")) << answer.constData();
    EXPECT_FALSE(server.output().contains("*** DONE ***")) << "answered while the fill runs";

    ASSERT_TRUE(server.sendSignal(SIGTERM));
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 0) << server.output().toStdString();
    EXPECT_FALSE(server.output().contains("*** DONE ***"));
    const ReadOnlyDatabase db(server.databaseFilePath());
    const qint64 messages = db.number("SELECT COUNT(*) FROM TEXT_MESSAGE");
    // Some messages but fewer than configured: the stop kept what was already written and did not
    // wait for the rest.
    EXPECT_GT(messages, 0);
    EXPECT_LT(messages, 2000000);
}

TEST(TestDataProcessTest, ConfigurationThatCannotBeLoadedEndsTheProcessWithStatusOne)
{
    const struct
    {
        const char* name;
        // In the server's directory unless absolute.
        QString fileName;
        // Empty means that no file is written, and that the output must also quote the path.
        QByteArray content;
        QString line;
    } cases[] = {
        {"missing", "absent.json", QByteArray(), "Test data filler config not found:"},
        {"invalid JSON", "bad.json", "{\"total_number_of_users\": ", "Json parse error: "},
        // A regular file whose read fails, for root too.
        {"unreadable", "/proc/self/mem", QByteArray(), "Cannot read config file:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server(filler_test::serverPath());
        const QString path = QDir::isAbsolutePath(c.fileName) ? c.fileName : server.dir() + "/" + c.fileName;
        if (!c.content.isEmpty())
            writeFile(path, c.content);
        ASSERT_TRUE(server.run(server.defaultArgs() + QStringList{"--test-data-filler-config", path}));
        EXPECT_EQ(server.exitCode(), 1);
        const QString output = server.output();
        EXPECT_TRUE(output.contains(" CRITICAL ")) << output.toStdString();
        EXPECT_TRUE(output.contains(c.line)) << output.toStdString();
        if (c.content.isEmpty()) {
            EXPECT_TRUE(output.contains(c.line + " \"" + path + "\"")) << "names the file given";
        }
        // The process must give up before the fill begins, so not even its first heading may
        // appear.
        EXPECT_FALSE(output.contains("### Creating users..."));
    }
}

}  // namespace
