/*
 * Runs a processor server inside the test and questions it through test clients, covering pings
 * and the figures kept from them, per-session diagnostic settings, server health, crash reports
 * and the storage cache. A test starts the server, connects clients with or without a user, and
 * sends requests through ask(), which pairs each request with its answer. What the answers claim
 * is then compared with the server's own state, reached through its session pool, engine or
 * storage. Round trips live in the session, so the ping tests first feed a session over its
 * connection and then read the figures back as scores or as lists.
 */
#include "ProcessorServerFixture.h"

#include "ApplicationLogger.h"
#include "ArgList.h"
#include "ByteArrayWriter.h"
#include "DataFrame.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "StorageImpl.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// Users (ProcessorTestData): 1 admin, 3 member and 5 moderator share room 10; 4 is in no room.
const qint64 Admin = 1;
const qint64 Member = 3;
const qint64 Outsider = 4;

// Gives null when no answer of type T arrives, so callers check for that before using it. A wrong
// request id is recorded as a failure, but the answer is still returned.
template <typename T>
QSharedPointer<T> ask(CalyteTestClient* client, const Request& request)
{
    client->send(request);
    const QSharedPointer<T> response = client->waitFor<T>();
    if (response != nullptr) {
        EXPECT_EQ(response->requestId(), request.requestId());
    }
    return response;
}

// Pings with the given previous round trips, each answered before the next.
void ping(CalyteTestClient* client, const QList<short>& roundTrips)
{
    // A fatal assertion in a helper leaves only the helper: after a missing answer the remaining
    // pings are not sent, but the calling test goes on.
    for (short roundTrip : roundTrips)
        ASSERT_NE(ask<TcpPingResponse>(client, TcpPingRequest(Request::nextRequestId(), 1, roundTrip)), nullptr);
}

// One inner list per session of the user, so a user with two sessions yields two lists and an
// unlisted user yields none.
QList<QList<short>> timesOf(const PingTimesResponse& response, qint64 userId)
{
    return response.pingTimes().userIdToRoundTripTimes().values(userId);
}

// A crash request as the client wrote it, body items and all.
QByteArray simulateCrashFrame(const ArgList& body)
{
    // The frame is built by hand so that the body can lack items or hold items of the wrong type:
    // first the 16-bit message type, then the items as ArgList encoded them.
    ByteArrayWriter writer;
    writer.writeUInt16(quint16(NetworkMessageType::SimulateServerCrashRequest));
    writer.writeByteArray(body.data());
    return DataFrame(writer.data()).toByteArray();
}

class DiagnosticsTest : public ProcessorServerFixture
{
protected:
    // A session without any connection, as a phone's between its pushes.
    UserSession* createUnconnectedSession(qint64 userId)
    {
        return m_server->userSessionPool()->createUserSession(userId, UserSessionUtil::generateUserSessionId(),
                                                              ClientType::Android, QString(), QString(),
                                                              QByteArray(), false);
    }
};

// Three connections are compared: one without a login, one with a live session and one whose
// session id leads nowhere. Each ping carries a different round trip (77, 33, 44), so a value
// landing in the wrong session would be recognised.
TEST_F(DiagnosticsTest, APingIsAnsweredAlwaysAndFeedsOnlyTheSessionOfItsConnection)
{
    startServer();
    const Client anonymous = connectClient();
    const Client member = connectClient(Member);
    const Client unbound = connectClient();
    // No session in the pool has this id, so the connection looks logged in while the lookup of
    // its session fails.
    unbound.connection->setUserSessionId(QByteArray(32, 'e'));

    // Server and test read the same clock, so the server's timestamp must lie between a reading
    // taken before the request and one taken after the answer.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto beforeLogin = ask<TcpPingResponse>(anonymous.client, TcpPingRequest(31, 123456789, 77));
    ASSERT_NE(beforeLogin, nullptr);
    EXPECT_EQ(beforeLogin->clientTimestampUtcInMillis(), 123456789);
    EXPECT_GE(beforeLogin->serverTimestampUtcInMillis(), before);
    EXPECT_LE(beforeLogin->serverTimestampUtcInMillis(), QDateTime::currentMSecsSinceEpoch());
    // The 77 sent without a login must not have reached the only session there is.
    EXPECT_TRUE(sessionOf(member)->pingStats().roundTripTimes().isEmpty());

    ping(member.client, {33});
    EXPECT_EQ(sessionOf(member)->pingStats().roundTripTimes(), QList<short>{33});

    LogCapture log;
    // The failed lookup costs only the statistics: the ping is still answered with its own
    // timestamp, and the failure goes to the log.
    const auto lost = ask<TcpPingResponse>(unbound.client, TcpPingRequest(32, 5, 44));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->clientTimestampUtcInMillis(), 5);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("UserSession not found by userSessionId=32")));
    EXPECT_EQ(sessionOf(member)->pingStats().roundTripTimes(), QList<short>{33});
}

// Sends more pings than a session keeps, then asks for different maximum counts.
TEST_F(DiagnosticsTest, PingTimesGiveTheNewestOfTheLast64OldestFirst)
{
    startServer();
    const Client member = connectClient(Member);
    QList<short> sent;
    for (short i = 1; i <= 70; ++i)
        sent.append(i);
    ping(member.client, sent);

    struct Case
    {
        qint32 maxCount;
        QList<short> times;
    };
    // Of the values 1 to 70 the session keeps the last 64, which are 7 to 70, so sent.mid(6) is
    // the whole list. A count of 10 gives sent.mid(60), the values 61 to 70 in the order they were
    // sent.
    const QList<Case> cases = {
        {100, sent.mid(6)},
        {64, sent.mid(6)},
        {10, sent.mid(60)},
        {1, {70}},
        {0, {}},
        {-3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCount);
        const auto response = ask<PingTimesResponse>(member.client, PingTimesRequest(Request::nextRequestId(), c.maxCount));
        ASSERT_NE(response, nullptr);
        // The expected value is one list for the user, even when that list is empty: counts of 0
        // and -3 still yield an entry for the session.
        EXPECT_EQ(timesOf(*response, Member), QList<QList<short>>{c.times});
    }
}

// Member has two sessions here, one connected and one not, which is where the two answers differ:
// scores leave the unconnected one out, times include it.
TEST_F(DiagnosticsTest, ScoresCountConnectedSessionsAndTimesEverySessionOfUsersSharingARoom)
{
    startServer();
    const Client admin = connectClient(Admin);
    const Client desktop = connectClient(Member);
    UserSession* phone = createUnconnectedSession(Member);
    // Without a connection the phone cannot ping, so its round trip is put straight into the
    // statistics.
    phone->pingStats().appendRoundTripTimeInMillis(500);
    const Client outsider = connectClient(Outsider);
    ping(outsider.client, {90});
    ping(desktop.client, {10, 20, 40});

    const auto scores = ask<PingScoresResponse>(admin.client, PingScoresRequest(41));
    ASSERT_NE(scores, nullptr);
    // 10, 20 and 40 average 70 / 3, which gives 23 as a whole number; with the phone's 500 the
    // average would be above 140. Admin has sent no ping and is listed with zeros instead of being
    // left out. The outsider's 90 must not appear, as he shares no room with the admin.
    const QMultiMap<long long, PingScore> expectedScores{{Admin, PingScore(0, 0)}, {Member, PingScore(23, 15)}};
    EXPECT_EQ(scores->pingScores(), expectedScores);

    const auto times = ask<PingTimesResponse>(admin.client, PingTimesRequest(42, 64));
    ASSERT_NE(times, nullptr);
    // Member appears twice as a key, once for each session.
    EXPECT_EQ(times->pingTimes().userIdToRoundTripTimes().keys(), (QList<qint64>{Admin, Member, Member}));
    const QList<QList<short>> memberTimes = timesOf(*times, Member);
    // Which of the two sessions comes first is left open, so each list is only looked for.
    EXPECT_TRUE(memberTimes.contains(QList<short>{10, 20, 40}));
    EXPECT_TRUE(memberTimes.contains(QList<short>{500}));

    // The outsider shares no room: only his own session.
    const auto own = ask<PingScoresResponse>(outsider.client, PingScoresRequest(43));
    ASSERT_NE(own, nullptr);
    // A single round trip is its own average, and the second figure is 0.
    EXPECT_EQ(own->pingScores(), (QMultiMap<long long, PingScore>{{Outsider, PingScore(90, 0)}}));
}

// Two sessions of the same user show that the settings belong to the session and not to the user.
TEST_F(DiagnosticsTest, DiagnosticSettingsGoIntoTheRequestersSession)
{
    startServer();
    const Client member = connectClient(Member);
    const Client other = connectClient(Member);
    const UserSessionDiagnosticSettings settings(true, false, true);
    // The spy has to be connected before the request is sent, since it records only signals
    // emitted after its construction.
    QSignalSpy changes(m_server->userSessionPool(), &UserSessionPool::userSessionDiagnosticSettingsChanged);

    const auto response = ask<SetUserSessionDiagnosticSettingsResponse>(
        member.client, SetUserSessionDiagnosticSettingsRequest(51, settings));
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    EXPECT_EQ(sessionOf(member)->userSessionDiagnosticSettings(), settings);
    // The user's other session keeps the default settings.
    EXPECT_EQ(sessionOf(other)->userSessionDiagnosticSettings(), UserSessionDiagnosticSettings());
    EXPECT_EQ(changes.count(), 1);
}

// Uptime cannot be known exactly, so it is held between two bounds taken from clock readings
// around the start and around the request.
TEST_F(DiagnosticsTest, HealthReportsTheSampleVersionsUptimeAndCounts)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7.6"));
    const qint64 beforeStart = QDateTime::currentMSecsSinceEpoch();
    startServer();
    const qint64 afterStart = QDateTime::currentMSecsSinceEpoch();
    const Client admin = connectClient(Admin);
    connectClient(Member);
    // This connection has no user: it adds to the connections but not to the sessions.
    connectClient();
    createUnconnectedSession(Member);
    // Also puts about 20 ms between start and request, so that the lower bound of the uptime is
    // above zero.
    test_support::processEventsFor(20);

    const qint64 beforeAsking = QDateTime::currentMSecsSinceEpoch();
    const auto health = ask<ServerHealthResponse>(admin.client, ServerHealthRequest(61));
    const qint64 afterAnswer = QDateTime::currentMSecsSinceEpoch();
    ASSERT_NE(health, nullptr);
    EXPECT_FALSE(health->calyteServerHealth().isNull());
    EXPECT_EQ(health->calyteServerVersion(), QStringLiteral("9.8.7.6"));
    EXPECT_EQ(health->calyteServerMinProtocolVersion(), 21);
    EXPECT_EQ(health->calyteServerMaxProtocolVersion(), 21);
    // The shortest possible uptime runs from the latest moment of the start to the earliest moment
    // of the answer; the longest, checked next, runs from the earliest start to the latest answer.
    EXPECT_GE(health->calyteServerUptimeInMillis(), beforeAsking - afterStart);
    EXPECT_LE(health->calyteServerUptimeInMillis(), afterAnswer - beforeStart);
    // The two counts are equal for different reasons: admin, member and the anonymous client make
    // three connections, while admin, member and the unconnected session make three sessions.
    EXPECT_EQ(health->numberOfTcpConnections(), 3);
    EXPECT_EQ(health->numberOfUserSessions(), 3);
}

// Fills a temporary crash report directory with five readable reports and with links that cannot
// be opened, then reads, deletes and reads again through the server.
TEST_F(DiagnosticsTest, CrashReportsAreReadNewestFirstSkippingWhatDoesNotOpenAndDeleted)
{
    test_support::TempDir dataHome;
    const QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    // Has to be set before the directory is asked for, because the directory is derived from it.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QDir dir = ApplicationLogger::global()->crashReportsDir();
    // The test later deletes the reports in this directory, so it stops here unless the directory
    // lies inside the temporary one.
    ASSERT_TRUE(dir.absolutePath().startsWith(dataHome.path()));

    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        const QString path = dir.absoluteFilePath(QStringLiteral("crash-0%1-01-2020-10-00-00.log").arg(i));
        ASSERT_TRUE(FileUtil::writeAll(path, QStringLiteral("report %1 \u00e9\r\nline").arg(i).toUtf8()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The files are written within moments of each other, so their times are set explicitly,
        // one day apart: report 5 is the newest and report 1 the oldest. The file must be open for
        // its time to be set.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, i), QTime(10, 0), Qt::UTC),
                                     QFileDevice::FileModificationTime));
        paths.append(path);
    }
    // Newer than the others, listed, but no one may read it, not even root.
    const QString writeOnly = QStringLiteral("/sys/bus/pci/rescan");
    if (QFileInfo(writeOnly).isFile()) {
        ASSERT_TRUE(QFile::link(writeOnly, dir.absoluteFilePath(QStringLiteral("crash-01-02-2020-10-00-00.log"))));
    }
    // The target does not exist, so this link matches a report by name but cannot be opened.
    ASSERT_TRUE(QFile::link(dataHome.filePath(QStringLiteral("gone")),
                            dir.absoluteFilePath(QStringLiteral("crash-02-02-2020-10-00-00.log"))));

    startServer();
    const Client admin = connectClient(Admin);
    // The text expected for report i, counted from 1 while paths counts from 0. The path comes
    // first, then an empty line, then the content with its line break and non-ASCII letter
    // unchanged.
    const auto item = [&](int i) {
        return QStringLiteral("File: ") + paths.at(i - 1) + QStringLiteral("\r\n\r\nreport %1 \u00e9\r\nline").arg(i);
    };
    struct Case
    {
        qint32 limit;
        QStringList reports;
    };
    // A limit of 2 must give reports 5 and 4: entries that cannot be opened do not use up the
    // limit. A limit of 9 gives the five there are, and zero or a negative limit gives none.
    const QList<Case> cases = {
        {2, {item(5), item(4)}},
        {0, {}},
        {-1, {}},
        {9, {item(5), item(4), item(3), item(2), item(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const auto response =
            ask<ServerCrashReportsResponse>(admin.client, ServerCrashReportsRequest(Request::nextRequestId(), c.limit));
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->crashReports(), c.reports);
    }

    const auto deleted = ask<DeleteServerCrashReportsResponse>(admin.client, DeleteServerCrashReportsRequest(71));
    ASSERT_NE(deleted, nullptr);
    EXPECT_FALSE(deleted->error().hasError());
    // Deleting covers what is listed and not only what can be read, so an unreadable entry may not
    // remain either.
    EXPECT_TRUE(ApplicationLogger::global()->crashReportFilesListedByTime().isEmpty());
    // Checks the disk itself, independently of the logger's listing.
    for (const QString& path : paths)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    const auto none = ask<ServerCrashReportsResponse>(admin.client, ServerCrashReportsRequest(72, 9));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->crashReports().isEmpty());
    qputenv("XDG_DATA_HOME", previousDataHome);
}

// The three bodies end in a missing type, a type written as a string, and a readable type that
// stands for no crash. The server runs in the test's own process, so a crash would end the test
// run.
TEST_F(DiagnosticsTest, ACrashRequestWithoutAReadableTypeIsRefusedAndOneOfAnotherTypeCrashesNothing)
{
    startServer();
    const Client admin = connectClient(Admin);
    ArgList noType;
    noType.appendInt32(81);
    ArgList mistyped;
    mistyped.appendInt32(82);
    mistyped.appendString(QStringLiteral("0"));
    ArgList other;
    other.appendInt32(83);
    other.appendInt8(2);
    struct Case
    {
        const char* label;
        ArgList body;
        int requestId;
        ResponseError error;
    };
    const ResponseError unknownType(QStringLiteral("Unknown crash type"));
    const QList<Case> cases = {
        {"no type", noType, 81, unknownType},
        {"a string", mistyped, 82, unknownType},
        {"type 2", other, 83, ResponseError()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        admin.client->sendRaw(simulateCrashFrame(c.body));
        const auto response = admin.client->waitFor<SimulateServerCrashResponse>();
        ASSERT_NE(response, nullptr);
        // The request id is the first item of the body and is still read when the item after it is
        // missing or mistyped, so the refusal can be matched to its request.
        EXPECT_EQ(response->requestId(), c.requestId);
        EXPECT_EQ(response->error(), c.error);
    }
    // A further answered ping shows that the server still serves this connection after the three
    // requests.
    ping(admin.client, {1});
    EXPECT_TRUE(admin.client->isConnected());
}

// Makes the database and the cache disagree, so that the name returned tells which of them
// answered.
TEST_F(DiagnosticsTest, ClearingTheStorageCacheEmptiesItAndReportsTheResidentMemoryBeforeAndAfter)
{
    startServer();
    const Client admin = connectClient(Admin);
    // The database object is a child of the storage; writing through its own DAO leaves the cached
    // user untouched.
    auto* database = storage()->findChild<storage_impl::StorageImpl*>();
    ASSERT_NE(database, nullptr);
    // Written behind the cache, which still answers the old name.
    database->userDao()->insertOrReplaceUser(
        User(Member, QStringLiteral("renamed"), QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 10, 30));
    // Without this check the last expectation could pass although clearing did nothing, because
    // the new name might have been visible all along.
    ASSERT_EQ(engine()->userEngine()->findUserByUserId(Member).userName(), QStringLiteral("member"));

    const auto response = ask<ClearStorageCacheResponse>(admin.client, ClearStorageCacheRequest(91));
    ASSERT_NE(response, nullptr);
    // Only positive values are asked for: emptying a cache need not make the resident memory of
    // the process smaller.
    EXPECT_GT(response->ramUseInBytesBefore(), 0);
    EXPECT_GT(response->ramUseInBytesAfter(), 0);
    EXPECT_EQ(engine()->userEngine()->findUserByUserId(Member).userName(), QStringLiteral("renamed"));
}

}  // namespace
