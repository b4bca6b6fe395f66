#pragma once

#include "CalyteTestClient.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerProcess.h"
#include "User.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace server_test {

inline QString serverPath()
{
    return QStringLiteral(CALYTE_SERVER_PATH);
}

// The last line of a start that got through: the server object exists.
inline const QString kStarted = QStringLiteral("Attachments directory:");

// Certificate and key files in the server's temporary directory, and the options naming them.
QStringList writeCertificateFiles(const test_support::ServerProcess& server, const QList<QSslCertificate>& certificates,
                                  const QSslKey& key);

// Starts the server with the test certificate for "localhost", which the test process trusts, and
// an administrator made at start; the listening port, 0 when it did not come up.
quint16 startWithTrustedCertificateAndAdmin(test_support::ServerProcess& server, const QString& adminName,
                                            const QString& adminPassword);

// curl's standard output for the arguments; its exit code in *exitCode (-1 when it did not end
// within 15 s).
QByteArray curl(const QStringList& arguments, int* exitCode = nullptr);
// The HTTP status curl gets for the URL, "000" without an answer.
QByteArray curlStatus(const QString& url);

// A native client connected over TLS, not handshaken yet. The server keeps a self-signed
// certificate, which the client takes as it comes.
std::unique_ptr<test_support::CalyteTestClient> connectTo(quint16 port);

// The first message of the type not taken before that satisfies the test; messages of the type
// that do not are taken on the way. Null after the time-out.
template <typename T>
QSharedPointer<T> waitForMatching(test_support::CalyteTestClient* client, const std::function<bool(const T&)>& matches,
                                  int timeoutMs = test_support::CalyteTestClient::DefaultTimeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QSharedPointer<T> message = client->waitFor<T>(int(deadline.remainingTime()));
        if (message.isNull())
            return message;
        if (matches(*message))
            return message;
    }
    return {};
}

// A response of the type to the request, sent now.
template <typename T>
QSharedPointer<T> ask(test_support::CalyteTestClient* client, const client_server_protocol::Request& request,
                      int timeoutMs = test_support::CalyteTestClient::DefaultTimeoutMs)
{
    client->send(request);
    return waitForMatching<T>(
        client, [&](const T& response) { return response.requestId() == request.requestId(); }, timeoutMs);
}

// Slow password hashes under the sanitizers.
constexpr int HashTimeoutMs = 30000;

// The administrator the tests' servers make at start.
inline const QString AdminName = QStringLiteral("admin");
inline const QString AdminPassword = QStringLiteral("Long-pass-phrase-7");

// A native client of the user, handshaken and logged in; a failed login is reported.
std::unique_ptr<test_support::CalyteTestClient> nativeLogin(quint16 port, const QString& userName,
                                                            const QString& password);

// The object of a JSON answer, empty for anything else.
QJsonObject jsonOf(const QByteArray& body);

// The real server with its administrator and the trusted certificate, driven by curl with a
// cookie jar for each user and by native connections.
class WebApiProcessTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString url(const QString& target) const;
    QString jar(const QString& userName) const;
    // Logs in through the Web API into the user's cookie jar; the user id, -1 without one.
    qint64 webLogin(const QString& userName, const QString& password);
    // The user session cookie of the user's jar as a Cookie header; empty without one.
    QByteArray sessionCookieOf(const QString& userName) const;
    // A JSON request with the user's cookies; the answer's body.
    QByteArray send(const QString& userName, const QString& method, const QString& target, const QByteArray& body);
    // A multipart form of the -F arguments with the user's cookies; the answer's body.
    QByteArray postForm(const QString& userName, const QString& target, const QStringList& fields);
    // A file of the content in the server's directory; its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    std::unique_ptr<test_support::CalyteTestClient> nativeLogin(const QString& userName, const QString& password)
    {
        return server_test::nativeLogin(m_port, userName, password);
    }

    test_support::ServerProcess m_server{serverPath()};
    quint16 m_port = 0;
};

// A size field of the process's /proc status ("VmRSS", "VmHWM") in KiB; -1 when it cannot be read.
qint64 statusKiB(qint64 pid, const QByteArray& field);
// The process's resident size in bytes; 0 when it cannot be read.
inline qint64 residentBytes(qint64 pid)
{
    return qMax<qint64>(0, statusKiB(pid, "VmRSS")) * 1024;
}

// Signals the running server and expects the orderly end: status 0.
void stop(test_support::ServerProcess& server, int signalNumber = SIGTERM);

// A user row read straight from a database file the server has closed.
std::optional<User> storedUser(const QString& databaseFilePath, const QString& userName);
int storedUserCount(const QString& databaseFilePath);
// The stored bytes of the server property of the type; empty when there is none.
QByteArray storedServerPropertyData(const QString& databaseFilePath, int type);
// The self-signed certificate the server keeps; null when none is stored.
SelfSignedSslCertificateOptions storedSelfSignedCertificate(const QString& databaseFilePath);

}  // namespace server_test
