#pragma once

#include "CalyteServer.h"
#include "EngineTestSupport.h"
#include "HttpRequestProcessorImpl.h"
#include "NetworkMessageProcessor.h"
#include "RawHttpClient.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <memory>

// A real server on 127.0.0.1 with the test certificate over the test engine, its native messages
// dispatched and its HTTP connections served by the Web API, and HTTP requests sent to it over
// TLS. Users: 1 "admin" (administrator), 2 "alice", each with the password "pw-" + name.
class WebApiServerFixture : public engine_test::EngineTest
{
protected:
    static constexpr qint64 AdminId = 1;
    static constexpr qint64 AliceId = 2;
    // Slow hashes under the sanitizers.
    static constexpr int BasicTimeoutMs = 30000;

    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    quint16 port() const;
    // A new Web user session of the user; its id.
    QByteArray createSession(qint64 userId);
    // Stores the user with the status and the password hash.
    void updateUser(qint64 userId, const UserStatus& status, const QString& passwordHash);

    // Sends the bytes on a new TLS connection and reads one answer.
    test_support::RawHttpResponse exchange(const QByteArray& request, int timeoutMs = 5000);
    // A GET of the path with the extra header lines (each ending in CR LF).
    static QByteArray get(const QString& path, const QByteArray& headerLines = QByteArray());
    static QByteArray bearer(const QByteArray& userSessionId);
    static QByteArray basic(const QByteArray& userNameAndPassword);

    std::unique_ptr<CalyteServer> m_server;
    NetworkMessageProcessor* m_processor = nullptr;
    http_request_processor_impl::HttpRequestProcessorImpl* m_webApi = nullptr;

    // The answer's JSON object, and its "errorText".
    static QJsonObject jsonOf(const test_support::RawHttpResponse& response);
    static QString errorTextOf(const test_support::RawHttpResponse& response);
};
