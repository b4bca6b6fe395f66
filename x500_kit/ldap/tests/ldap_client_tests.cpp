/*
 * Runs the LDAP client against a real slapd and checks its states, its results and the messages it
 * puts on the wire. A test opens a client, waits for Connected, binds, waits for Bound and then
 * starts operations, whose result objects change state while the event loop runs. Tests of the
 * fixture share one server, so entries added there outlast the test that added them. Where message
 * ids, operation types or the timing of replies matter, the client connects through a proxy placed
 * in front of slapd. Tests that stop the server or need special options start their own.
 */
#include "LDAPClientImpl.h"
#include "LDAPMessage.h"
#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "LdapTestProxy.h"
#include "LdapTestValues.h"
#include "LogCapture.h"
#include "RawLdapConnection.h"
#include "SlapdSuite.h"
#include "SlapdTestServer.h"
#include "TestUtil.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace ldap_impl;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::SlapdTestServer;
using test_support::waitFor;

namespace {

// Upper bound in milliseconds for one wait. It is generous because a wait ends as soon as its
// condition holds, so just a failing test pays the full ten seconds.
constexpr int WaitMs = 10000;

// A subtree of its own for the referral test: the server is shared, and other tests count the
// exact entries under peopleDn().
const QString Refs = QStringLiteral("ou=refs,dc=calyte,dc=test");

QSharedPointer<LdapSearchFilter> present(const char* name)
{
    return QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QString::fromLatin1(name)));
}

// Matches entries below the base that have a uid, so containers without one do not appear in the
// results. A sizeLimit of 0 asks the server for no limit, as LDAP defines it.
LdapSearchConfig uidSearch(const QString& base, qint32 sizeLimit = 0)
{
    return LdapSearchConfig(base, LdapSearchConfig::WholeSubtree, LdapSearchConfig::DerefAlways, sizeLimit, 30, false,
                            present("uid"), {QStringLiteral("uid"), QStringLiteral("mail")});
}

// Flattens the uid values of the entries into one list. An entry without a uid adds nothing, one
// with several adds each of them, and the attribute name is compared case-sensitively.
QStringList uids(const QList<LdapSearchResultEntry>& entries)
{
    QStringList list;
    for (const LdapSearchResultEntry& entry : entries) {
        for (const LdapAttribute& attribute : entry.attributes()) {
            if (attribute.name() == QLatin1String("uid"))
                list.append(attribute.values().toStringList());
        }
    }
    // LDAP promises no order for search entries, so the list is sorted to let tests compare it
    // with a fixed one.
    list.sort();
    return list;
}

class LdapClientSlapd : public SlapdSuite
{
protected:
    // A client connected (not bound) to the port, or null after a test failure.
    static std::unique_ptr<LdapClient> connected(quint16 port)
    {
        std::unique_ptr<LdapClient> client(LdapClient::createInstance(nullptr));
        client->connect(SlapdTestServer::host(), port, false);
        // A connection that never opens stays Unconnected and uses up the whole wait; the check
        // after it then records the failure.
        EXPECT_TRUE(waitFor([&] { return client->state() != LdapClient::Unconnected; }, WaitMs));
        EXPECT_EQ(client->state(), LdapClient::Connected);
        return client;
    }

    // Goes on from connected() with a bind as the root DN. The port may be that of a proxy, while
    // the password always comes from the suite's own server.
    static std::unique_ptr<LdapClient> bound(quint16 port)
    {
        std::unique_ptr<LdapClient> client = connected(port);
        client->bind(SlapdTestServer::rootDn(), s_server->rootPassword());
        // Waits for any change away from Connected rather than for Bound, so a rejected bind is
        // reported at once by the next check and not after the full timeout.
        EXPECT_TRUE(waitFor([&] { return client->state() != LdapClient::Connected; }, WaitMs));
        EXPECT_EQ(client->state(), LdapClient::Bound);
        return client;
    }

    // Works for search results and for operation results, since it takes InProgress from the
    // result type itself. True means the operation ended, with success or not, so callers check
    // the state afterwards. A null result gives false without waiting, which makes
    // ASSERT_TRUE(waitDone(x)) a null check too.
    template <typename Result>
    static bool waitDone(Result* result)
    {
        return result != nullptr && waitFor([&] { return result->state() != Result::InProgress; }, WaitMs);
    }

};

TEST_F(LdapClientSlapd, BindsWithIdOneSearchesWithIdTwoAndRefusesCallsOutOfState)
{
    LdapTestProxy proxy(s_server->ldapPort(), LdapTestProxy::Relay);
    LogCapture log;
    std::unique_ptr<LdapClient> client(LdapClient::createInstance(nullptr));
    // Refused before the connection: no message id is used.
    client->bind(SlapdTestServer::rootDn(), s_server->rootPassword());
    EXPECT_EQ(client->search(uidSearch(SlapdTestServer::peopleDn())), nullptr);
    client->connect(SlapdTestServer::host(), proxy.port(), false);
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Connected; }, WaitMs));
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Connected to: 127.0.0.1:") + QString::number(proxy.port())));
    // Connected is not enough for a search: before the bind succeeds the call still returns null.
    EXPECT_EQ(client->search(uidSearch(SlapdTestServer::peopleDn())), nullptr);
    client->bind(SlapdTestServer::rootDn(), s_server->rootPassword());
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Bound; }, WaitMs));
    // A second connect on a bound client does nothing.
    client->connect(SlapdTestServer::host(), proxy.port(), false);
    EXPECT_EQ(client->state(), LdapClient::Bound);

    LdapSearchResults* results = client->search(uidSearch(SlapdTestServer::peopleDn()));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->state(), LdapSearchResults::InProgress);
    EXPECT_EQ(results->client(), client.get());
    ASSERT_TRUE(waitDone(results));
    EXPECT_EQ(results->state(), LdapSearchResults::Finished);
    EXPECT_EQ(uids(results->results()), (QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("zoe")}));
    // The bind took 1 and the search 2. Had one of the refused calls above used up an id, these
    // numbers would be higher.
    EXPECT_EQ(proxy.clientMessageIds(), (QList<int>{1, 2}));
    EXPECT_FALSE(log.contains(s_server->rootPassword()));

    client->unbind();
    // unbind() takes the client back to Connected at once; Unconnected follows later, while the
    // event loop runs.
    EXPECT_EQ(client->state(), LdapClient::Connected);
    EXPECT_TRUE(waitFor([&] { return client->state() == LdapClient::Unconnected; }, WaitMs));
    // One bind in the list shows that the bind called before the connection was dropped, not
    // queued and sent later.
    EXPECT_EQ(proxy.clientOperationTypes(), (QList<int>{LDAPMessage::BindRequest, LDAPMessage::SearchRequest,
                                                        LDAPMessage::UnbindRequest}));
}

// Message ids travel as signed BER integers, so the length grows when the top bit is needed for
// the sign. 32767 (7F FF) fits two octets, 32768 (00 80 00) needs three, 8388607 (7F FF FF) is the
// last with three, and 8388608 (00 80 00 00) needs four. A search completes when its replies are
// matched to the id at each of these sizes.
TEST_F(LdapClientSlapd, SearchesCompleteWithMessageIdsOfThreeAndFourOctets)
{
    LdapTestProxy proxy(s_server->ldapPort(), LdapTestProxy::Relay);
    std::unique_ptr<LdapClient> client(LdapClient::createInstance(nullptr));
    auto* impl = static_cast<LDAPClientImpl*>(client.get());
    client->connect(SlapdTestServer::host(), proxy.port(), false);
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Connected; }, WaitMs));
    // Set before the bind, so the bind itself goes out with the largest two-octet id.
    impl->setNextMessageId(32767);
    client->bind(SlapdTestServer::rootDn(), s_server->rootPassword());
    ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Connected; }, WaitMs));
    ASSERT_EQ(client->state(), LdapClient::Bound);

    QList<int> expectedIds = {32767};
    for (const qint32 id : {32768, 8388607, 8388608}) {
        SCOPED_TRACE(id);
        impl->setNextMessageId(id);
        LdapSearchResults* results = client->search(uidSearch(SlapdTestServer::peopleDn()));
        ASSERT_TRUE(waitDone(results));
        EXPECT_EQ(results->state(), LdapSearchResults::Finished);
        EXPECT_EQ(uids(results->results()), (QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("zoe")}));
        expectedIds.append(id);
    }
    // The proxy saw exactly the ids that were set, so the searches did not complete under other,
    // shorter ids.
    EXPECT_EQ(proxy.clientMessageIds(), expectedIds);
}

TEST_F(LdapClientSlapd, WrongPasswordEndsInBindFailedWithTheResultText)
{
    LogCapture log;
    std::unique_ptr<LdapClient> client = connected(s_server->ldapPort());
    client->bind(SlapdTestServer::personDn(QStringLiteral("alice")), QStringLiteral("wrong"));
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::BindFailed; }, WaitMs));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("LDAP bind error, result: m_code=InvalidCredentials (49)")));
    // bind is refused in BindFailed.
    client->bind(SlapdTestServer::rootDn(), s_server->rootPassword());
    // Gives a bind that was sent by mistake time to be answered: with the right root password it
    // would move the client to Bound.
    processEventsFor(200);
    EXPECT_EQ(client->state(), LdapClient::BindFailed);
}

// The proxy releases the whole answer together, so the client has several messages to read at
// once. The test counts event loop passes with a zero-interval timer and notes the pass in which
// each message is delivered.
TEST_F(LdapClientSlapd, EntriesArrivingInOneReadAreDeliveredOnePerPass)
{
    LdapTestProxy proxy(s_server->ldapPort(), LdapTestProxy::HoldUntilSearchDone);
    std::unique_ptr<LdapClient> client = bound(proxy.port());
    auto* impl = static_cast<LDAPClientImpl*>(client.get());
    int pass = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++pass; });
    ticker.start(0);
    QList<int> deliveryPasses;
    // Connected after bound() has returned, so the bind response is not among the recorded
    // deliveries.
    QObject::connect(impl, &LDAPClientImpl::newLDAPMessage, impl, [&](const LDAPMessage&) { deliveryPasses.append(pass); });

    LdapSearchResults* results = client->search(uidSearch(SlapdTestServer::peopleDn()));
    // A plain loop, each pass of which ticks once: waitFor also delivers posted events between its
    // rounds, which would be a pass without a tick.
    QEventLoop loop;
    // This slot runs after the one that counts the pass, as Qt calls slots in the order they were
    // connected. With the loop as context the connection ends with the loop, which is destroyed
    // before the ticker.
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (results->state() != LdapSearchResults::InProgress)
            loop.quit();
    });
    // Ends the loop if the search never does; the state check after exec() then fails the test
    // instead of letting it hang.
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_NE(results->state(), LdapSearchResults::InProgress);
    EXPECT_EQ(results->state(), LdapSearchResults::Finished);
    EXPECT_EQ(results->results().size(), 3);
    // Three entries and the closing search result make four messages. Each must come in a later
    // pass than the one before, so two deliveries in the same pass fail the comparison below.
    ASSERT_EQ(deliveryPasses.size(), 4);
    for (int i = 1; i < deliveryPasses.size(); ++i)
        EXPECT_GT(deliveryPasses.at(i), deliveryPasses.at(i - 1));
}

// Failed and empty are different outcomes: a search that the server ends with an error is Failed
// and keeps what had arrived, while one that matches nothing is Finished with no entries. All
// three searches use one client, so a failed search must leave it ready for the next.
TEST_F(LdapClientSlapd, FailedSearchesKeepTheEntriesSoFar)
{
    std::unique_ptr<LdapClient> client = bound(s_server->ldapPort());

    LdapSearchResults* missing = client->search(uidSearch(QStringLiteral("ou=nobody,") + SlapdTestServer::suffix()));
    ASSERT_TRUE(waitDone(missing));
    EXPECT_EQ(missing->state(), LdapSearchResults::Failed);
    EXPECT_TRUE(missing->results().isEmpty());

    // Three people match but the limit is 2, so the server sends two entries and then an error
    // result.
    LdapSearchResults* limited = client->search(uidSearch(SlapdTestServer::peopleDn(), 2));
    ASSERT_TRUE(waitDone(limited));
    EXPECT_EQ(limited->state(), LdapSearchResults::Failed);
    EXPECT_EQ(limited->results().size(), 2);

    LdapSearchResults* none = client->search(
        LdapSearchConfig(SlapdTestServer::peopleDn(), LdapSearchConfig::WholeSubtree, LdapSearchConfig::DerefAlways, 0,
                         30, false,
                         QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(
                             QStringLiteral("uid"), LdapAttributeValue(QStringLiteral("nobody")))),
                         {QStringLiteral("uid")}));
    ASSERT_TRUE(waitDone(none));
    EXPECT_EQ(none->state(), LdapSearchResults::Finished);
    EXPECT_TRUE(none->results().isEmpty());
}

TEST_F(LdapClientSlapd, AReferralUnderTheBaseDoesNotStallTheSearch)
{
    QString error;
    // One LDIF text with three changes, separated by blank lines. The container comes first
    // because slapd refuses an entry whose parent does not exist.
    ASSERT_TRUE(s_server->modify(
        "dn: " + Refs.toUtf8() + "\nchangetype: add\nobjectClass: organizationalUnit\nou: refs\n\n"
        "dn: uid=carl," + Refs.toUtf8() + "\nchangetype: add\nobjectClass: inetOrgPerson\nuid: carl\ncn: Carl\nsn: C\n\n"
        "dn: ou=away," + Refs.toUtf8() + "\nchangetype: add\nobjectClass: referral\nobjectClass: extensibleObject\n"
        "ou: away\nref: ldap://127.0.0.1:1/ou=away,dc=elsewhere\n",
        &error))
        << error.toStdString();
    LogCapture log;
    std::unique_ptr<LdapClient> client = bound(s_server->ldapPort());
    LdapSearchResults* results = client->search(uidSearch(Refs));
    ASSERT_TRUE(waitDone(results));
    EXPECT_EQ(results->state(), LdapSearchResults::Finished);
    // The search base has no uid and the referral object is not returned as an entry, which leaves
    // carl.
    EXPECT_EQ(uids(results->results()), QStringList{QStringLiteral("carl")});
    // The reference was skipped as an operation the codec does not handle.
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Unhandled LDAPMessage: ")));
    EXPECT_EQ(client->state(), LdapClient::Bound);
}

TEST_F(LdapClientSlapd, ChangesReachSlapdAndARefusedAddUsesNoId)
{
    LdapTestProxy proxy(s_server->ldapPort(), LdapTestProxy::Relay);
    std::unique_ptr<LdapClient> client = bound(proxy.port());
    const QString erin = SlapdTestServer::personDn(QStringLiteral("erin"));
    // Waits for a result and returns its code. On null or timeout it returns Other, which no
    // caller expects, so the comparison fails without reading an unfinished result.
    const auto finished = [&](LdapOperationResult* result) {
        EXPECT_NE(result, nullptr);
        if (!waitDone(result))
            return LdapResultCode(LdapResultCode::Other);
        EXPECT_EQ(result->state(), LdapOperationResult::Finished);
        return result->result().code();
    };
    // Asks the server directly, past the client and the proxy, so the check does not depend on the
    // code under test and adds no message ids to the proxy's list.
    const auto ldif = [&](const QString& filter, const QStringList& attributes) {
        QString text;
        QString error;
        EXPECT_TRUE(s_server->search(QStringList{QStringLiteral("-b"), SlapdTestServer::peopleDn(), filter} + attributes,
                                     &text, &error))
            << error.toStdString();
        return text;
    };

    LogCapture log;
    // One attribute without values is enough to refuse the whole add, although the others are
    // filled.
    EXPECT_EQ(client->add(erin, {attribute("objectClass", {QStringLiteral("inetOrgPerson")}),
                                 attribute("cn", {}), attribute("sn", {QStringLiteral("E")})}),
              nullptr);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name: cn")});
    EXPECT_EQ(client->modify(erin, {LdapModifyOption(1, attribute("title", {}))}), nullptr);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Can't do LDAP MODIFY operation with empty LdapAttribute "
                                                           "values, LdapAttribute name: title")));

    EXPECT_EQ(finished(client->add(erin, {attribute("objectClass", {QStringLiteral("inetOrgPerson")}),
                                          attribute("uid", {QStringLiteral("erin")}), attribute("cn", {QStringLiteral("Erin")}),
                                          attribute("sn", {QStringLiteral("E")})})),
              LdapResultCode::Success);
    EXPECT_EQ(finished(client->modify(erin, {LdapModifyOption(2, attribute("title", {QStringLiteral("Chef")}))})),
              LdapResultCode::Success);
    EXPECT_EQ(ldif(QStringLiteral("(uid=erin)"), {QStringLiteral("title")}),
              QStringLiteral("dn: ") + erin + QStringLiteral("\ntitle: Chef\n\n"));
    EXPECT_EQ(finished(client->compare(erin, QStringLiteral("title"), LdapAttributeValue(QStringLiteral("Chef")))),
              LdapResultCode::CompareTrue);
    // This overload renames the entry: erin's DN becomes erika's.
    EXPECT_EQ(finished(client->modify(erin, QStringLiteral("uid=erika"), true, QString())), LdapResultCode::Success);
    const QString erika = SlapdTestServer::personDn(QStringLiteral("erika"));
    // The filter matches both names, so an entry left under the old one, or a leftover uid value
    // of erin, would show up in the text.
    EXPECT_EQ(ldif(QStringLiteral("(|(uid=erin)(uid=erika))"), {QStringLiteral("uid")}),
              QStringLiteral("dn: ") + erika + QStringLiteral("\nuid: erika\n\n"));
    EXPECT_EQ(finished(client->remove(erika)), LdapResultCode::Success);
    // An error code from the server still counts as Finished here, as the helper checks; the
    // outcome is in the code. Searches differ: they end in Failed.
    EXPECT_EQ(finished(client->remove(erika)), LdapResultCode::NoSuchObject);
    EXPECT_EQ(ldif(QStringLiteral("(uid=erika)"), {QStringLiteral("uid")}), QString());

    // The bind took 1; the refused add and modify took none.
    EXPECT_EQ(proxy.clientMessageIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(LdapClientSlapd, AConnectionCutMidSearchFailsTheSearchWithTheEntriesSoFar)
{
    // The bind response and two entries reach the client, then the connection drops.
    LdapTestProxy proxy(s_server->ldapPort(), LdapTestProxy::StopAfterEnvelopes, 3);
    std::unique_ptr<LdapClient> client = bound(proxy.port());
    LdapSearchResults* results = client->search(uidSearch(SlapdTestServer::peopleDn()));
    ASSERT_NE(results, nullptr);
    // Both entries must have been handled before the cut, or the count after it would depend on
    // timing.
    ASSERT_TRUE(waitFor([&] { return results->results().size() == 2; }, WaitMs));
    EXPECT_EQ(results->state(), LdapSearchResults::InProgress);
    proxy.dropClient();
    ASSERT_TRUE(waitDone(results));
    EXPECT_EQ(results->state(), LdapSearchResults::Failed);
    EXPECT_EQ(results->results().size(), 2);
    EXPECT_EQ(client->state(), LdapClient::Unconnected);
}

// Uses a server of its own, since killing the suite's shared one would break the tests that run
// after it.
TEST(LdapClientSlapdKilled, SlapdKilledMidSearchFailsItAndNothingMoreIsHeard)
{
    SlapdTestServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    std::unique_ptr<LdapClient> client(LdapClient::createInstance(nullptr));
    client->connect(SlapdTestServer::host(), server.ldapPort(), false);
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Connected; }, WaitMs));
    client->bind(SlapdTestServer::rootDn(), server.rootPassword());
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Bound; }, WaitMs));

    int clientChanges = 0;
    QObject::connect(client.get(), &LdapClient::stateChanged, [&] { ++clientChanges; });
    // Suspended before the search is sent, so slapd cannot answer it first and the search is sure
    // to be pending when the process is killed.
    ASSERT_TRUE(server.suspend());
    LdapSearchResults* results = client->search(uidSearch(SlapdTestServer::peopleDn()));
    ASSERT_NE(results, nullptr);
    int resultChanges = 0;
    QObject::connect(results, &LdapSearchResults::stateChanged, [&] { ++resultChanges; });
    processEventsFor(100);
    EXPECT_EQ(results->state(), LdapSearchResults::InProgress);
    server.kill();
    ASSERT_TRUE(waitFor([&] { return results->state() != LdapSearchResults::InProgress; }, WaitMs));
    EXPECT_EQ(results->state(), LdapSearchResults::Failed);
    EXPECT_EQ(client->state(), LdapClient::Unconnected);
    // Leaves time for late or repeated signals. The counters were connected after the bind, so the
    // single client change is the one from Bound to Unconnected, and the single result change is
    // the one to Failed.
    processEventsFor(300);
    EXPECT_EQ(clientChanges, 1);
    EXPECT_EQ(resultChanges, 1);
}

TEST(LdapClientEmptyPassword, IsRefusedWithoutSendingABind)
{
    SlapdTestServer::Options options;
    options.allows = {QStringLiteral("bind_anon_dn")};
    options.logsOperations = true;
    SlapdTestServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    // The server grants an unauthenticated bind of a DN with an empty password.
    RawLdapConnection raw;
    ASSERT_TRUE(raw.connect(server.ldapPort()));
    // Shows that this server accepts such a bind, so the BindFailed seen below comes from the
    // client and not from slapd.
    EXPECT_EQ(raw.bind(1, SlapdTestServer::personDn(QStringLiteral("alice")), QString()), LdapResultCode::Success);

    std::unique_ptr<LdapClient> client(LdapClient::createInstance(nullptr));
    client->connect(SlapdTestServer::host(), server.ldapPort(), false);
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::Connected; }, WaitMs));
    client->bind(SlapdTestServer::personDn(QStringLiteral("bob")), QString());
    // The refusal is not reported inside the call: the state changes later, from the event loop.
    EXPECT_EQ(client->state(), LdapClient::Connected);
    ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Connected; }, WaitMs));
    EXPECT_EQ(client->state(), LdapClient::BindFailed);

    // Alice's line proves that binds do reach the log. Only then, and after a further pause for
    // late output, does the absence of bob's line mean that nothing was sent.
    ASSERT_TRUE(waitFor([&] { return server.log().contains("BIND dn=\"uid=alice"); }, WaitMs));
    processEventsFor(300);
    EXPECT_FALSE(server.log().contains("BIND dn=\"uid=bob")) << server.log().toStdString();
}

}  // namespace
