/*
 * Drives the real server from outside for the tests: as a child process, through the curl program,
 * over native client connections, and through /proc and the SQLite file it leaves behind. A test
 * starts a server, talks to the port it gets back, ends it with stop() and only then reads the
 * stored rows. In the fixture, SetUp() fills the port that url() builds on, and webLogin() writes
 * the cookie jar that send(), postForm() and sessionCookieOf() look up by user name, so the login
 * has to come first. Failures show as test expectations or as values such as 0, -1 and empty
 * results.
 */
#include "ServerTestSupport.h"

#include "FileUtil.h"
#include "NetworkMessageClasses.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserProperties.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace server_test {

namespace {

// A read-only connection that lasts for one query function. Without the create flag, a missing
// file is an error and not a new empty database. Statements must be finalized before this goes out
// of scope, because sqlite3_close() refuses to close a connection that still has one.
struct Database
{
    explicit Database(const QString& path)
    {
        // SQLite usually hands out a handle even when the open fails, and it has to be closed too.
        // The null left afterwards is what callers test, and closing null in the destructor does
        // nothing.
        if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(handle);
            handle = nullptr;
        }
    }
    ~Database() { sqlite3_close(handle); }
    sqlite3* handle = nullptr;
};

}  // namespace

// The order of the result matters: option, certificate path, option, key path. Callers use index 3
// to reach the key file, for example to replace it with an encrypted one. The file names are
// fixed, so there is one pair for each server directory.
QStringList writeCertificateFiles(const test_support::ServerProcess& server, const QList<QSslCertificate>& certificates,
                                  const QSslKey& key)
{
    const QString certificatePath = server.dir() + QStringLiteral("/server.crt");
    const QString keyPath = server.dir() + QStringLiteral("/server.key");
    QByteArray pem;
    // A whole chain goes into one file, its PEM blocks in the order of the list.
    for (const QSslCertificate& certificate : certificates)
        pem += certificate.toPem();
    EXPECT_TRUE(FileUtil::writeAll(certificatePath, pem));
    EXPECT_TRUE(FileUtil::writeAll(keyPath, key.toPem()));
    return {QStringLiteral("--ssl-certificate"), certificatePath, QStringLiteral("--ssl-private-key"), keyPath};
}

quint16 startWithTrustedCertificateAndAdmin(test_support::ServerProcess& server, const QString& adminName,
                                            const QString& adminPassword)
{
    const SslCertificateChain& localhost = test_support::TestCertificates::localhost();
    // A failed start gives 0, which no listening socket has as its port, so SetUp() can test for
    // it.
    if (!server.start(server.defaultArgs() + writeCertificateFiles(server, localhost.certificates(), localhost.privateKey())
                      + QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), adminName,
                                    QStringLiteral("--password"), adminPassword}))
        return 0;
    return server.waitForListeningPort(120000);
}

QByteArray curl(const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    // Up to 5 s for the start, then up to 15 s for the end. When curl cannot be started at all,
    // the second wait is skipped.
    const bool ended = process.waitForStarted(5000)
                       && test_support::waitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
    if (!ended)
        process.kill();
    if (exitCode != nullptr)
        *exitCode = ended ? process.exitCode() : -1;
    // The replacement text is not JSON, so jsonOf() turns it into an empty object and webLogin()
    // into -1.
    return ended ? process.readAllStandardOutput() : QByteArray("curl did not finish");
}

// The body goes to /dev/null and -s silences the progress display, which leaves the status code as
// the only output. -k accepts a certificate that curl cannot verify.
QByteArray curlStatus(const QString& url)
{
    return curl({QStringLiteral("-sk"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                 QStringLiteral("%{http_code}"), url});
}

std::unique_ptr<test_support::CalyteTestClient> connectTo(quint16 port)
{
    auto client = std::make_unique<test_support::CalyteTestClient>();
    // Has to come before the connection: the TLS handshake would otherwise fail on a self-signed
    // certificate.
    client->socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
    EXPECT_TRUE(client->connectToServer(port));
    return client;
}

// The protocol handshake goes first, then the login request. The checks do not end the function,
// so the caller gets a client even after a refused login and must not take the result as proof of
// a session.
std::unique_ptr<test_support::CalyteTestClient> nativeLogin(quint16 port, const QString& userName,
                                                            const QString& password)
{
    using namespace client_server_protocol;
    auto client = connectTo(port);
    EXPECT_NE(client->handshake(21), nullptr);
    client->send(
        LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
    const auto response = client->waitFor<LoginResponse>(HashTimeoutMs);
    EXPECT_TRUE(response != nullptr && response->status().value() == LoginResponseStatus::Success)
        << userName.toStdString();
    return client;
}

// Text that does not parse, and a top-level array, both give an empty object, so lookups in it
// fall back to their defaults.
QJsonObject jsonOf(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

void WebApiProcessTest::SetUp()
{
    m_port = startWithTrustedCertificateAndAdmin(m_server, AdminName, AdminPassword);
    // A fatal failure in SetUp() keeps the test body from running, so tests can rely on the port.
    ASSERT_NE(m_port, 0) << m_server.output().toStdString();
}

QString WebApiProcessTest::url(const QString& target) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(target);
}

// One file for each user name keeps several logins apart. The name becomes part of the path
// unchanged.
QString WebApiProcessTest::jar(const QString& userName) const
{
    return m_server.dir() + QStringLiteral("/") + userName + QStringLiteral(".cookies");
}

qint64 WebApiProcessTest::webLogin(const QString& userName, const QString& password)
{
    // Built as a JSON document so that quotes and backslashes in a name or password are escaped.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    // -c makes curl write the cookies it received to the jar when it ends.
    const QByteArray answer = curl({QStringLiteral("-sk"), QStringLiteral("-c"), jar(userName),
                                    QStringLiteral("--data-binary"), QString::fromUtf8(body),
                                    url(QStringLiteral("/api/v1/login"))});
    return jsonOf(answer).value(QLatin1String("userId")).toInteger(-1);
}

QByteArray WebApiProcessTest::sessionCookieOf(const QString& userName) const
{
    // curl's jar: one tab-separated line a cookie, its name and value last.
    QFile file(jar(userName));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // A jar line has seven fields, with the name at index 5 and the value at index 6. Blank
        // lines and ordinary comments do not split into seven. A cookie with an empty value loses
        // its last tab to trimmed() and is passed over.
        if (fields.size() == 7 && fields.at(5) == "CalyteUserSessionId")
            return fields.at(5) + "=" + fields.at(6);
    }
    return QByteArray();
}

QByteArray WebApiProcessTest::send(const QString& userName, const QString& method, const QString& target,
                                   const QByteArray& body)
{
    // -b only reads the jar, so cookies set by this answer are not kept. -X replaces the POST that
    // --data-binary implies. curl takes data beginning with "@" as a file name, so the body must
    // not start with it.
    return curl({QStringLiteral("-sk"), QStringLiteral("-b"), jar(userName), QStringLiteral("-X"), method,
                 QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                 QStringLiteral("--data-binary"), QString::fromUtf8(body), url(target)});
}

QByteArray WebApiProcessTest::postForm(const QString& userName, const QString& target, const QStringList& fields)
{
    QStringList arguments = {QStringLiteral("-sk"), QStringLiteral("-b"), jar(userName)};
    // The fields are in curl's own notation: "name=@path" uploads the file at that path. With an
    // empty list no -F is given and curl sends a plain GET.
    for (const QString& field : fields)
        arguments << QStringLiteral("-F") << field;
    return curl(arguments << url(target));
}

QString WebApiProcessTest::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = m_server.dir() + QStringLiteral("/") + name;
    EXPECT_TRUE(FileUtil::writeAll(path, content));
    return path;
}

qint64 statusKiB(qint64 pid, const QByteArray& field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // For "VmRSS", a line such as "VmRSS:   12345 kB" gives 12345.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("%1:\\s+(\\d+) kB").arg(QString::fromLatin1(field)))
            .match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The fatal checks return from this function only; the calling test goes on. The exit code is read
// after the wait, and status 0 tells a handled signal from one that killed the process.
void stop(test_support::ServerProcess& server, int signalNumber)
{
    ASSERT_TRUE(server.sendSignal(signalNumber));
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 0) << server.output().toStdString();
}

std::optional<User> storedUser(const QString& databaseFilePath, const QString& userName)
{
    Database db(databaseFilePath);
    if (!db.handle)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    // The column numbers read below follow the order of this list, from 0 to 7. Change both
    // together.
    const char* sql = "SELECT USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
                      "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS FROM USER WHERE USER_NAME = ?";
    if (sqlite3_prepare_v2(db.handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    const QByteArray name = userName.toUtf8();
    // The length is in UTF-8 bytes, not characters. SQLITE_TRANSIENT makes SQLite keep its own
    // copy of the name.
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::optional<User> user;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        };
        // Copied here because SQLite's memory is valid only until the statement moves on or is
        // finalized. A NULL column becomes an empty array.
        const QByteArray properties(static_cast<const char*>(sqlite3_column_blob(statement, 5)),
                                    sqlite3_column_bytes(statement, 5));
        user = User(sqlite3_column_int64(statement, 0), text(1), text(2),
                    UserStatus::fromInt(sqlite3_column_int(statement, 3)), sqlite3_column_int(statement, 4) != 0,
                    UserProperties::fromByteArray(properties), sqlite3_column_int64(statement, 6),
                    sqlite3_column_int64(statement, 7));
    }
    sqlite3_finalize(statement);
    return user;
}

// -1 means the count could not be read, which keeps it apart from 0 for an empty table.
int storedUserCount(const QString& databaseFilePath)
{
    Database db(databaseFilePath);
    if (!db.handle)
        return -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle, "SELECT COUNT(*) FROM USER", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

// An unreadable database, a missing row and an empty value all look the same to the caller: no
// bytes.
QByteArray storedServerPropertyData(const QString& databaseFilePath, int type)
{
    Database db(databaseFilePath);
    sqlite3_stmt* statement = nullptr;
    if (!db.handle
        || sqlite3_prepare_v2(db.handle, "SELECT DATA FROM SERVER_PROPERTY WHERE TYPE = ?", -1, &statement, nullptr)
               != SQLITE_OK)
        return QByteArray();
    sqlite3_bind_int(statement, 1, type);
    QByteArray data;
    if (sqlite3_step(statement) == SQLITE_ROW)
        data = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    return data;
}

SelfSignedSslCertificateOptions storedSelfSignedCertificate(const QString& databaseFilePath)
{
    return SelfSignedSslCertificateOptions::fromByteArray(storedServerPropertyData(databaseFilePath, 12));
}

}  // namespace server_test
