/*
 * Checks that the server keeps what it has confirmed when it is killed, when a commit cannot be
 * written, and when its database is copied under load. The fixture starts a real server process,
 * logs in over the native protocol and the Web API, and creates one room. Writers then keeps
 * requests in flight on both connections and records the texts whose success answer arrived. After
 * the disturbance the tests open the SQLite file directly and look up those texts. The direction
 * matters: a confirmed text must be stored, while a stored text without an answer is no error.
 */
#include "NetworkMessageClasses.h"
#include "RawHttpClient.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <memory>
#include <signal.h>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::ask;
using test_support::CalyteTestClient;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;

namespace {

// Gives the first column of the first row, or a null string when the query yields no row, so a
// missing verdict cannot compare equal to "ok".
QString text(const QString& sql, SQLiteDatabase* db)
{
    SQLiteStatementWrapper statement(sql, db);
    return statement.nextRow() ? statement.nextString() : QString();
}

// What the database file holds: its integrity verdict, its message texts, its attachments by
// checksum with their sizes.
struct Stored
{
    // SQLite answers an integrity check with the single row "ok" when it finds nothing wrong.
    // Otherwise the first problem it reports stands here.
    QString integrity;
    QSet<QString> texts;
    QHash<QByteArray, qint64> attachmentSizes;
};

// Reads through a connection of its own, apart from the server's, so it sees committed data only.
// It works beside a running server as well as after a stop, and the tests use it both ways.
Stored storedIn(const QString& databaseFilePath)
{
    Stored stored;
    SQLiteDatabase db(databaseFilePath);
    stored.integrity = text(QStringLiteral("PRAGMA integrity_check"), &db);
    SQLiteStatementWrapper texts(QStringLiteral("SELECT CAST(TEXT_MESSAGE_TEXT AS TEXT) FROM TEXT_MESSAGE"), &db);
    while (texts.nextRow())
        stored.texts.insert(texts.nextString());
    SQLiteStatementWrapper attachments(QStringLiteral("SELECT FILE_CHECKSUM, FILE_SIZE FROM ATTACHMENT"), &db);
    while (attachments.nextRow()) {
        // The columns must be read in the order of the SELECT. The checksum gets its own variable
        // because C++ does not fix the order in which two calls inside insert() would run.
        const QByteArray checksum = attachments.nextByteArray();
        stored.attachmentSizes.insert(checksum, attachments.nextInt64());
    }
    return stored;
}

// Finds the content under whatever name the server gave the file. The sizes are compared first, so
// files of another length are not read.
bool hasFileWithContent(const QString& dir, const QByteArray& content)
{
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.size() == content.size() && file.open(QIODevice::ReadOnly) && file.readAll() == content)
            return true;
    }
    return false;
}

// Posts messages over the native protocol and the Web API (keep-alive, Bearer) with a number of
// requests in flight on each, and keeps the texts whose success answer came.
class Writers
{
public:
    // The pointers are borrowed from the fixture. connectClients() replaces both clients, so a
    // Writers object must not be used after the next call of it; the tests make a new one after
    // each reconnection.
    Writers(CalyteTestClient* native, RawHttpClient* web, const QByteArray& bearer, qint64 roomId, const QString& tag)
        : m_native(native)
        , m_web(web)
        , m_bearer(bearer)
        , m_roomId(roomId)
        , m_tag(tag)
    {
    }

    // Sends nothing by itself: the next topUp() fills up to the new limits. Without this call one
    // request is in flight on each connection.
    void setInFlight(int native, int web)
    {
        m_nativeWindow = native;
        m_webWindow = web;
    }

    // Sends up to the windows.
    void topUp()
    {
        // Both loops draw on the same counter, so no two texts of one tag are alike. With windows
        // of 64 and 8 and tag "1", the first call sends "native 1 0" to "native 1 63", then "web 1
        // 64" to "web 1 71". Unique texts are what lets a lost message show up in the set read
        // from the database.
        while (m_nativePending.size() < m_nativeWindow) {
            const QString body = QStringLiteral("native %1 %2").arg(m_tag).arg(m_sent++);
            const CreateTextMessageRequest request(Request::nextRequestId(), m_roomId, 0, TextMessageType::Regular,
                                                   TextMarkupType::TextPlain, body, QByteArray());
            m_nativePending.insert(request.requestId(), body);
            m_native->send(request);
        }
        while (m_webPending.size() < m_webWindow) {
            const QString body = QStringLiteral("web %1 %2").arg(m_tag).arg(m_sent++);
            // The text goes into the JSON without escaping. That holds while tags consist of
            // letters and digits; a quote or a backslash in a tag would break the body.
            const QByteArray json = "{\"content\": \"" + body.toUtf8() + "\"}";
            // Requests are written without waiting for earlier answers, so several can be
            // outstanding on one connection. The content length counts the UTF-8 bytes of the
            // JSON, and the server needs it to find where the next request begins.
            m_web->send("POST /api/v1/rooms/" + QByteArray::number(m_roomId)
                        + "/messages HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\nAuthorization: Bearer "
                        + m_bearer + "\r\nContent-Type: application/json\r\nContent-Length: "
                        + QByteArray::number(json.size()) + "\r\n\r\n" + json);
            m_webPending.append(body);
        }
    }

    // Takes the answers that have come; true when one came.
    bool collect()
    {
        bool any = false;
        const auto& messages = m_native->messages();
        // The client keeps its received messages in a list, and m_seenNative remembers how far it
        // has been read, so an answer is counted once however often collect() runs.
        for (; m_seenNative < messages.size(); ++m_seenNative) {
            const auto& message = messages.at(m_seenNative);
            if (message->type() != NetworkMessageType::CreateTextMessageResponse)
                continue;
            const auto response = message.staticCast<CreateTextMessageResponse>();
            // Answers to requests sent outside this class, such as the message that carries the
            // attachment, have ids that are not pending and are passed over.
            if (!m_nativePending.contains(response->requestId()))
                continue;
            const QString body = m_nativePending.take(response->requestId());
            any = true;
            // Success needs both the absence of an error and a real message id. Anything else
            // counts as a refusal.
            if (!response->error().hasError() && response->createdTextMessageId() > 0)
                acknowledged << body;
            else
                ++failed;
        }
        while (!m_webPending.isEmpty()) {
            // With a timeout of 0 this takes what is already there, and an invalid response ends
            // the loop until the next call.
            const RawHttpResponse response = m_web->readResponse(false, 0);
            if (!response.isValid)
                break;
            any = true;
            // HTTP/1.1 answers come in the order of their requests and carry no request id, so the
            // oldest pending text belongs to this answer.
            const QString body = m_webPending.takeFirst();
            if (response.statusCode == 200)
                acknowledged << body;
            else
                ++failed;
        }
        return any;
    }

    // After the end of the server: what it had sent still arrives.
    void drain()
    {
        // Waits up to 5 seconds for both sockets to notice the end. Collecting before that could
        // miss answers the server sent just before it died, and a confirmed message would go
        // unchecked.
        test_support::waitFor([&] { return !m_native->isConnected() && !m_web->isConnected(); }, 5000);
        QCoreApplication::processEvents();
        collect();
    }

    // Requests without an answer yet. After a kill their fate is open: they count neither as
    // acknowledged nor as failed, and the tests do not ask whether they were stored.
    int inFlight() const { return int(m_nativePending.size() + m_webPending.size()); }

    QStringList acknowledged;
    // Counts answers that came and reported no success, not requests left unanswered.
    int failed = 0;

private:
    CalyteTestClient* m_native;
    RawHttpClient* m_web;
    QByteArray m_bearer;
    qint64 m_roomId;
    QString m_tag;
    int m_nativeWindow = 1;
    int m_webWindow = 1;
    int m_sent = 0;
    qsizetype m_seenNative = 0;
    QHash<int, QString> m_nativePending;
    QStringList m_webPending;
};

// The real server on one storage directory, restarted after each kill; an administrator's public
// room, a native connection and a Web API connection with the Bearer of a Web login.
class CrashDurabilityProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The helper gives port 0 when the server did not come up, and the server's output then
        // explains why.
        m_port = server_test::startWithTrustedCertificateAndAdmin(m_server, AdminName, AdminPassword);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
        connectClients();
        // A fatal assertion inside a helper method leaves only that method. The caller has to
        // check for it, or it would go on with missing clients.
        ASSERT_FALSE(HasFatalFailure());
        const auto room =
            ask<CreatePublicRoomResponse>(m_native.get(), CreatePublicRoomRequest(Request::nextRequestId(), "Crash"));
        ASSERT_TRUE(room != nullptr && !room->error().hasError());
        m_roomId = room->createdRoomId();
    }

    // Points a new process at the storage of m_server and at the localhost certificate. The test
    // of the failed commit hands the same arguments to a differently launched server, so both work
    // on one database.
    QStringList serverArgs() const
    {
        const SslCertificateChain& localhost = test_support::TestCertificates::localhost();
        return m_server.defaultArgs()
               + server_test::writeCertificateFiles(m_server, localhost.certificates(), localhost.privateKey());
    }

    // Expects the previous process to have ended. The port is read anew from the started server,
    // and the clients stay disconnected until connectClients() is called.
    void restart()
    {
        ASSERT_TRUE(m_server.start(serverArgs()));
        m_port = m_server.waitForListeningPort(120000);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
    }

    void connectClients()
    {
        m_native = server_test::nativeLogin(m_port, AdminName, AdminPassword);
        ASSERT_TRUE(m_native->isConnected());
        m_web = std::make_unique<RawHttpClient>();
        ASSERT_TRUE(m_web->connectTls(m_port));
        const QByteArray credentials =
            "{\"userName\": \"" + AdminName.toUtf8() + "\", \"password\": \"" + AdminPassword.toUtf8() + "\"}";
        m_web->send("POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n"
                    "Content-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(credentials.size()) + "\r\n\r\n" + credentials);
        const RawHttpResponse login = m_web->readResponse(false, server_test::HashTimeoutMs);
        ASSERT_EQ(login.statusCode, 200) << login.raw.constData();
        // The Web login returns its session id in a cookie. The 64 hex digits are cut out here and
        // sent as the Bearer token by the Web writer.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("CalyteUserSessionId=([0-9a-f]{64});"))
                                                  .match(QString::fromLatin1(login.header("Set-Cookie")));
        ASSERT_TRUE(match.hasMatch());
        m_bearer = match.captured(1).toLatin1();
    }

    void killServer()
    {
        // SIGKILL cannot be caught, so the server gets no chance to flush or close anything. Data
        // already handed to the kernel survives, which makes this a test of process death and not
        // of power loss.
        ASSERT_EQ(::kill(pid_t(m_server.pid()), SIGKILL), 0);
        // The old process must be gone before another one opens the same storage.
        ASSERT_TRUE(m_server.waitForFinished());
    }

    // After a restart and an orderly stop: every acknowledged message is in the database, which is sound.
    void expectStored(const QStringList& acknowledged, const QString& databaseFilePath)
    {
        const Stored stored = storedIn(databaseFilePath);
        EXPECT_EQ(stored.integrity, QStringLiteral("ok"));
        QStringList lost;
        // Collects the missing texts instead of stopping at the first, so a failure shows how many
        // were lost and which.
        for (const QString& body : acknowledged) {
            if (!stored.texts.contains(body))
                lost << body;
        }
        EXPECT_TRUE(lost.isEmpty()) << "acknowledged and lost: " << lost.size() << " of " << acknowledged.size() << ": "
                                    << lost.join(QStringLiteral(", ")).toStdString();
    }

    // Another build of the server can be checked with the same scenario.
    test_support::ServerProcess m_server{qEnvironmentVariable("CALYTE_DURABILITY_TEST_SERVER", server_test::serverPath())};
    quint16 m_port = 0;
    qint64 m_roomId = -1;
    std::unique_ptr<CalyteTestClient> m_native;
    std::unique_ptr<RawHttpClient> m_web;
    QByteArray m_bearer;
};

// SIGKILL at moments of a steady load of two writers, restart on the same storage: every message
// and attachment whose success answer reached a client is there.
TEST_F(CrashDurabilityProcessTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment)
{
    struct Moment
    {
        const char* name;
        int nativeInFlight;
        int webInFlight;
        // Answers before the kill; 0 for the kill at the last chunk's answer.
        int answersBeforeKill;
        // When set, the windows are filled again right before the kill, and the test insists that
        // requests are outstanding at that point.
        bool killInsideBurst;
    };
    // The first moment has up to 64 + 8 = 72 requests in flight and kills once 150 answers are in,
    // well after the first window. The second has one request on each connection, so the kill
    // falls close behind an answer.
    const Moment moments[] = {
        {"mid-burst", 64, 8, 150, true},
        {"right after an answer arrived", 1, 1, 60, false},
        {"right after an answer arrived, 16 in flight", 16, 4, 120, false},
        {"during a large upload's last chunk", 4, 2, 0, false},
    };
    // The size is 3145728 + 4321 = 3150049 bytes. The i / 4099 term shifts the pattern as it goes
    // on: byte 3 is 137, byte 4099 + 3 * 0 is 138, so misplaced parts would not go unnoticed.
    const QByteArray file = [] {
        QByteArray bytes(3 * 1024 * 1024 + 4321, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 4099) & 0xff);
        return bytes;
    }();
    const QByteArray fileSha1 = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    int round = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // The first round uses the clients from SetUp(). Later rounds follow a kill and a restart,
        // which ended the old connections. The room is created once and lives on in the storage.
        if (round++ > 0) {
            connectClients();
            ASSERT_FALSE(HasFatalFailure());
        }
        Writers writers(m_native.get(), m_web.get(), m_bearer, m_roomId, QString::number(round));
        writers.setInFlight(moment.nativeInFlight, moment.webInFlight);

        qint64 attachmentId = -1;
        const qint64 lastChunkOffset = 2 * 1024 * 1024;
        int lastChunkRequestId = -1;
        if (moment.answersBeforeKill == 0) {
            const auto message = ask<CreateTextMessageResponse>(
                m_native.get(), CreateTextMessageRequest(Request::nextRequestId(), m_roomId, 0, TextMessageType::Regular,
                                                         TextMarkupType::TextPlain, "with a file", QByteArray()));
            ASSERT_TRUE(message != nullptr && !message->error().hasError());
            const auto created = ask<CreateAttachmentResponse>(
                m_native.get(), CreateAttachmentRequest(Request::nextRequestId(), m_roomId,
                                                        message->createdTextMessageId(), "big.bin", file.size()));
            ASSERT_TRUE(created != nullptr && !created->attachment().isNull());
            attachmentId = created->attachment().attachmentId();
            const auto checksum = ask<SetAttachmentFileChecksumResponse>(
                m_native.get(), SetAttachmentFileChecksumRequest(Request::nextRequestId(), attachmentId, fileSha1));
            ASSERT_TRUE(checksum != nullptr && !checksum->error().hasError());
            // Sends the chunks at 0 and 1048576 and waits for each answer. The rest from 2097152
            // on, 1048576 + 4321 = 1052897 bytes, goes out without a wait, so that the writers'
            // load runs while it is being handled.
            for (qint64 offset = 0; offset < lastChunkOffset; offset += 1024 * 1024) {
                const auto appended = ask<AppendAttachmentChunkResponse>(
                    m_native.get(), AppendAttachmentChunkRequest(Request::nextRequestId(), attachmentId, offset,
                                                                 file.mid(offset, 1024 * 1024)));
                ASSERT_TRUE(appended != nullptr && appended->error().value() == AppendAttachmentChunkError::NoError);
            }
            const AppendAttachmentChunkRequest last(Request::nextRequestId(), attachmentId, lastChunkOffset,
                                                    file.mid(lastChunkOffset));
            lastChunkRequestId = last.requestId();
            m_native->send(last);
        }
        // Searches the messages the client has kept, so it still works after the server is dead.
        // The request id tells the last chunk's answer from those of the earlier chunks.
        const auto lastChunkAnswered = [&] {
            for (const auto& response : m_native->messagesOf<AppendAttachmentChunkResponse>()) {
                if (response->requestId() == lastChunkRequestId)
                    return response->error().value() == AppendAttachmentChunkError::NoError;
            }
            return false;
        };

        const QDeadlineTimer deadline(60000);
        bool killed = false;
        while (!deadline.hasExpired() && !killed) {
            writers.topUp();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // In the upload round the chunk's answer may arrive when no writer got one, so the
            // check below must run even if collect() found nothing.
            if (!writers.collect() && !(lastChunkRequestId >= 0))
                continue;
            const int answers = int(writers.acknowledged.size()) + writers.failed;
            const bool due = moment.answersBeforeKill == 0 ? lastChunkAnswered()
                                                           : answers >= moment.answersBeforeKill;
            if (!due)
                continue;
            // One group commit can answer the whole window within a wait: the burst goes on.
            if (moment.killInsideBurst)
                writers.topUp();
            ASSERT_TRUE(!moment.killInsideBurst || writers.inFlight() > 0);
            killServer();
            killed = true;
        }
        ASSERT_TRUE(killed) << "the moment did not come";
        writers.drain();
        EXPECT_EQ(writers.failed, 0);
        EXPECT_GT(writers.acknowledged.size(), 0);

        // The restarted server has recovered the database; a second reader sees what it holds.
        restart();
        ASSERT_FALSE(HasFatalFailure());
        expectStored(writers.acknowledged, m_server.databaseFilePath());
        if (lastChunkRequestId >= 0) {
            // The kill was triggered by this answer, so the attachment counts as confirmed: its
            // row must carry the full size, and a file with the same bytes must exist. The default
            // of -1 keeps a missing row apart from an empty file.
            ASSERT_TRUE(lastChunkAnswered());
            const Stored stored = storedIn(m_server.databaseFilePath());
            EXPECT_EQ(stored.attachmentSizes.value(fileSha1, -1), file.size());
            EXPECT_TRUE(hasFileWithContent(m_server.storageDir() + QStringLiteral("/attachments"), file));
        }
    }
    server_test::stop(m_server);
    EXPECT_EQ(storedIn(m_server.databaseFilePath()).integrity, QStringLiteral("ok"));
}

// A commit that cannot be written (the process may not grow a file past a limit, so the log
// cannot take the turn's pages) brings no success answer: what was answered as stored is stored.
TEST_F(CrashDurabilityProcessTest, AFailedCommitGivesNoSuccessAnswer)
{
    // The first server must release the storage before the limited one opens it.
    server_test::stop(m_server);
    m_native.reset();
    m_web.reset();
    // The ignored SIGXFSZ stays ignored across exec: the write fails instead of ending the process.
    test_support::ServerProcess limited(QStringLiteral("/usr/bin/bash"));
    // Bash takes the server path as $0 and the remaining arguments as $@. Both exec steps replace
    // the process in place, so limited handles the server itself. The limit is 262144 bytes for
    // each file, not for all files together.
    ASSERT_TRUE(limited.start(QStringList{QStringLiteral("-c"),
                                          QStringLiteral("trap '' XFSZ; exec /usr/bin/prlimit --fsize=262144 -- \"$0\" \"$@\""),
                                          server_test::serverPath()}
                              + serverArgs()));
    m_port = limited.waitForListeningPort(120000);
    ASSERT_NE(m_port, 0) << limited.output().toStdString();
    connectClients();
    ASSERT_FALSE(HasFatalFailure());

    Writers writers(m_native.get(), m_web.get(), m_bearer, m_roomId, QStringLiteral("limited"));
    const QDeadlineTimer deadline(60000);
    int answered = 0;
    // One request at a time on each, until one is refused or left without an answer.
    while (!deadline.hasExpired() && writers.failed == 0 && answered < 400) {
        writers.topUp();
        const bool came = test_support::waitFor([&] { return writers.collect(); }, 3000);
        // Three seconds without an answer, or a closed connection, is the expected result of a
        // failed commit. The cap of 400 answers ends the loop if the limit never takes effect.
        if (!came || !m_native->isConnected() || !m_web->isConnected())
            break;
        answered = int(writers.acknowledged.size());
    }
    writers.drain();
    EXPECT_LT(answered, 400) << "no commit failed";
    EXPECT_TRUE(limited.output().contains(QStringLiteral("Answers of a lost transaction withheld")))
        << limited.output().toStdString();
    limited.kill();

    // The same storage is opened again without the limit, so recovery can write what it needs. The
    // server is then stopped before the database is examined.
    restart();
    ASSERT_FALSE(HasFatalFailure());
    server_test::stop(m_server);
    expectStored(writers.acknowledged, m_server.databaseFilePath());
}

// A copy made with the sqlite3 shell while both writers go on opens, is sound and holds every
// message acknowledged before the copy began.
TEST_F(CrashDurabilityProcessTest, ABackupTakenUnderWriteLoadHoldsEveryMessageAcknowledgedBefore)
{
    Writers writers(m_native.get(), m_web.get(), m_bearer, m_roomId, QStringLiteral("backup"));
    writers.setInFlight(8, 4);
    // Keeps the load going until the condition holds or 30 seconds have passed. It does not tell
    // which of the two ended it, so callers check the condition afterwards.
    const auto runFor = [&](const std::function<bool()>& until) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && !until()) {
            writers.topUp();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            writers.collect();
        }
    };
    runFor([&] { return writers.acknowledged.size() >= 100; });
    // This copy of the list is taken before the shell starts. Messages confirmed later may or may
    // not be in the backup, so they are not asked for.
    const QStringList before = writers.acknowledged;
    const QString copy = m_server.dir() + QStringLiteral("/copy.db");
    // The last wait may have brought every answer of the window: the writers go on.
    writers.topUp();
    ASSERT_GT(writers.inFlight(), 0);
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {m_server.databaseFilePath(), QStringLiteral(".backup ") + copy});
    ASSERT_TRUE(shell.waitForStarted(5000));
    // Running the event loop here serves the writers and also lets QProcess notice that the shell
    // has ended.
    runFor([&] { return shell.state() == QProcess::NotRunning; });
    ASSERT_EQ(shell.state(), QProcess::NotRunning);
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().constData();
    EXPECT_EQ(shell.readAllStandardError(), QByteArray());
    expectStored(before, copy);
    EXPECT_EQ(writers.failed, 0);
}

}  // namespace
