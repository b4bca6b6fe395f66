/*
 * Runs an HttpServer fed by two acceptors and lets tests reach it through raw clients. Each
 * announced head or complete request is first recorded in its list, then passed to the matching
 * hook, so a hook already finds its context there. The wait helpers watch the sizes of these
 * lists, to which the fixture only appends.
 */
#pragma once

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpTestAcceptor.h"
#include "LogCapture.h"
#include "RawHttpClient.h"
#include "TestUtil.h"

#include <QList>
#include <cstdio>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// An HttpServer on loopback behind a plain and a TLS acceptor. The application records every
// announced context and, unless a test sets its own, answers each complete request 200 "ok".
class HttpServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server = std::make_unique<HttpServer>();
        const auto handOver = [this](QTcpSocket* socket) { m_server->handleIncomingConnection(socket); };
        m_plain = std::make_unique<test_support::HttpTestAcceptor>(test_support::HttpTestAcceptor::Mode::Plain, handOver);
        m_tls = std::make_unique<test_support::HttpTestAcceptor>(test_support::HttpTestAcceptor::Mode::Tls, handOver);
        // A failed listen ends SetUp() here; GoogleTest then skips the test body but still runs
        // TearDown().
        ASSERT_TRUE(m_plain->listen());
        ASSERT_TRUE(m_tls->listen());
        QObject::connect(m_server.get(), &HttpServer::httpRequestHead, [this](HttpRequestContext* context) {
            m_heads.append(context);
            // The hook is looked up at each signal, so a test may replace it between requests, or
            // empty it to leave them unanswered.
            if (m_onHead)
                m_onHead(context);
        });
        QObject::connect(m_server.get(), &HttpServer::httpRequest, [this](HttpRequestContext* context) {
            m_requests.append(context);
            if (m_onRequest)
                m_onRequest(context);
        });
        // Set last, so a test or a derived SetUp() must assign its own hook after this has run.
        m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArrayLiteral("ok")); };
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const QString& message : m_log.messages())
                std::fprintf(stderr, "log: %s\n", qPrintable(message));
        }
        // The server goes before the acceptors whose lambda refers to it; no events are run in
        // between. The closing event pass takes up what is still queued before the next test
        // starts.
        m_server.reset();
        m_plain.reset();
        m_tls.reset();
        test_support::processEventsFor(0);
    }

    std::unique_ptr<test_support::RawHttpClient> connectPlain()
    {
        auto client = std::make_unique<test_support::RawHttpClient>();
        // A failed connection marks the test failed, yet the client is still returned, never null.
        EXPECT_TRUE(client->connectPlain(m_plain->port()));
        return client;
    }

    std::unique_ptr<test_support::RawHttpClient> connectTls()
    {
        auto client = std::make_unique<test_support::RawHttpClient>();
        EXPECT_TRUE(client->connectTls(m_tls->port()));
        return client;
    }

    // The count is a total since SetUp(): after two requests, waiting for one more takes 3, not 1.
    bool waitForRequests(int count, int timeoutMs = 5000)
    {
        return test_support::waitFor([this, count]() { return m_requests.size() >= count; }, timeoutMs);
    }

    bool waitForHeads(int count, int timeoutMs = 5000)
    {
        return test_support::waitFor([this, count]() { return m_heads.size() >= count; }, timeoutMs);
    }

    test_support::LogCapture m_log;
    std::unique_ptr<HttpServer> m_server;
    std::unique_ptr<test_support::HttpTestAcceptor> m_plain;
    std::unique_ptr<test_support::HttpTestAcceptor> m_tls;
    // An entry turns null once its context is deleted but stays in the list, so it still counts;
    // check it before use.
    QList<QPointer<HttpRequestContext>> m_heads;
    QList<QPointer<HttpRequestContext>> m_requests;
    std::function<void(HttpRequestContext*)> m_onHead;
    std::function<void(HttpRequestContext*)> m_onRequest;
};
