/*
 * Checks how PushServiceEndpoints turns environment variables into addresses and ids, and what it
 * logs about bad or unset ones. A test sets variables with qputenv, calls fromEnvironment() and
 * compares the getters; where log lines matter, a LogCapture collects them. The environment
 * belongs to the whole process, so the fixture removes the variables before and after each test.
 */
#include "LogCapture.h"
#include "PushServiceEndpoints.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// A variable that a test sets must be in this list: unsetAll() removes nothing else, and a value
// left behind would reach later tests in the same process.
const char* const kVariables[] = {"CALYTE_PUSH_TOKEN_SERVICE_URL", "CALYTE_APNS_PRODUCTION_URL",
                                  "CALYTE_APNS_DEVELOPMENT_URL", "CALYTE_APNS_TOPIC",
                                  "CALYTE_FCM_URL", "CALYTE_FCM_PROJECT_ID"};

class PushServiceEndpointsTest : public ::testing::Test
{
protected:
    // Clearing before the test as well keeps values of the shell that started the run out of the
    // defaults.
    void SetUp() override { unsetAll(); }
    void TearDown() override { unsetAll(); }

    static void unsetAll()
    {
        for (const char* variable : kVariables)
            qunsetenv(variable);
    }
};

}  // namespace

TEST_F(PushServiceEndpointsTest, DefaultsAreTheDocumentedHostsAndTheRestUnset)
{
    const PushServiceEndpoints endpoints = PushServiceEndpoints::fromEnvironment();
    EXPECT_TRUE(endpoints.pushTokenServiceUrl().isEmpty());
    EXPECT_EQ(endpoints.apnsProductionUrl(), QUrl("https://api.push.apple.com"));
    EXPECT_EQ(endpoints.apnsDevelopmentUrl(), QUrl("https://api.sandbox.push.apple.com"));
    EXPECT_TRUE(endpoints.apnsTopic().isEmpty());
    EXPECT_EQ(endpoints.fcmUrl(), QUrl("https://fcm.googleapis.com"));
    EXPECT_TRUE(endpoints.fcmDefaultProjectId().isEmpty());
}

TEST_F(PushServiceEndpointsTest, EnvironmentReplacesEachValueAndAnEmptyOneUnsetsIt)
{
    // The trailing slash here and the blanks around the development address must be gone in the
    // result; the expected URLs are written without them.
    qputenv("CALYTE_PUSH_TOKEN_SERVICE_URL", "https://tokens.example.org:8443/");
    // An empty value is not the same as a missing one: this address ends up empty, while the FCM
    // address, whose variable is not set at all, keeps its default.
    qputenv("CALYTE_APNS_PRODUCTION_URL", "");
    qputenv("CALYTE_APNS_DEVELOPMENT_URL", " https://apns-dev.example.org ");
    qputenv("CALYTE_APNS_TOPIC", "org.example.messenger");
    qputenv("CALYTE_FCM_PROJECT_ID", "example-project");
    LogCapture log;
    const PushServiceEndpoints endpoints = PushServiceEndpoints::fromEnvironment();
    EXPECT_EQ(endpoints.pushTokenServiceUrl(), QUrl("https://tokens.example.org:8443"));
    EXPECT_TRUE(endpoints.apnsProductionUrl().isEmpty());
    EXPECT_EQ(endpoints.apnsDevelopmentUrl(), QUrl("https://apns-dev.example.org"));
    EXPECT_EQ(endpoints.apnsTopic(), "org.example.messenger");
    EXPECT_EQ(endpoints.fcmUrl(), QUrl("https://fcm.googleapis.com"));
    EXPECT_EQ(endpoints.fcmDefaultProjectId(), "example-project");
    EXPECT_EQ(log.count(), 0);
}

TEST_F(PushServiceEndpointsTest, AnAddressThatIsNoHttpsBaseStaysUnset)
{
    // In turn: plain http, a path, a query, user info, no scheme, no host. The result must be an
    // empty URL, not the default FCM host.
    for (const char* address : {"http://tokens.example.org", "https://tokens.example.org/api",
                                "https://tokens.example.org?x=1", "https://user:pw@tokens.example.org",
                                "tokens.example.org", "https://"}) {
        SCOPED_TRACE(address);
        qputenv("CALYTE_FCM_URL", address);
        LogCapture log;
        EXPECT_TRUE(PushServiceEndpoints::fromEnvironment().fcmUrl().isEmpty());
        const QStringList warnings = log.messages(QtWarningMsg);
        // Has to end the test on a mismatch, because first() below needs a list that is not empty.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().startsWith("The FCM address is not an https base address and stays unset: "));
        // Matters for the address with user info: its password must not be copied into the
        // warning.
        EXPECT_FALSE(warnings.first().contains("pw"));
    }
}

TEST_F(PushServiceEndpointsTest, EachUnsetAddressOrApplicationIdIsSaidOnceAtInfoLevel)
{
    const QString tokenServiceOff = "mobile push notifications are off: CALYTE_PUSH_TOKEN_SERVICE_URL is not set";
    const QString topicOff = "iOS push notifications are off: CALYTE_APNS_TOPIC is not set";
    // In the last case the development address is a single blank, which counts as unset just like
    // the empty strings beside it.
    const struct
    {
        const char* name;
        QList<std::pair<const char*, const char*>> environment;
        QStringList lines;
    } cases[] = {
        {"defaults", {}, {tokenServiceOff, topicOff}},
        {"all set",
         {{"CALYTE_PUSH_TOKEN_SERVICE_URL", "https://tokens.example.org"}, {"CALYTE_APNS_TOPIC", "org.example.m"}},
         {}},
        {"token service only", {{"CALYTE_APNS_TOPIC", "org.example.m"}}, {tokenServiceOff}},
        {"addresses set empty",
         {{"CALYTE_PUSH_TOKEN_SERVICE_URL", "https://tokens.example.org"}, {"CALYTE_APNS_TOPIC", "org.example.m"},
          {"CALYTE_APNS_PRODUCTION_URL", ""}, {"CALYTE_APNS_DEVELOPMENT_URL", " "}, {"CALYTE_FCM_URL", ""}},
         {"iOS push notifications are off: CALYTE_APNS_PRODUCTION_URL is not set",
          "iOS push notifications of development builds are off: CALYTE_APNS_DEVELOPMENT_URL is not set",
          "Android push notifications are off: CALYTE_FCM_URL is not set"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears only around the whole test, so each case has to remove what the one
        // before it set.
        unsetAll();
        for (const auto& [variable, value] : c.environment)
            qputenv(variable, value);
        const PushServiceEndpoints endpoints = PushServiceEndpoints::fromEnvironment();
        // Starts after fromEnvironment(), so that only lines of logUnsetSettings() are compared.
        LogCapture log;
        endpoints.logUnsetSettings();
        EXPECT_EQ(log.messages(QtInfoMsg), c.lines);
        // Together with the line above this rules out additional lines at other levels.
        EXPECT_EQ(log.count(), c.lines.size());
    }
}
