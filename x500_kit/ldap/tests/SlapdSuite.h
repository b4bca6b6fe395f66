#pragma once

#include "SlapdTestServer.h"

#include <QString>
#include <gtest/gtest.h>

namespace ldap_impl {

// One slapd for all tests of a suite, started before its first test; a test fails at once when
// it did not start.
class SlapdSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new test_support::SlapdTestServer();
        QString error;
        if (!s_server->start(&error))
            s_error = error.isEmpty() ? QStringLiteral("slapd does not start") : error;
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        s_error.clear();
    }

    void SetUp() override { ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString(); }

    static inline test_support::SlapdTestServer* s_server = nullptr;
    static inline QString s_error;
};

}  // namespace ldap_impl
