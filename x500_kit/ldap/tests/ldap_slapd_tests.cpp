/*
 * Exchanges LDAP messages with a running slapd to check that requests are understood and its
 * answers decode. The LdapSlapd tests reach s_server through a RawLdapConnection, mostly bound as
 * root by connectBound(); the TLS test starts a server of its own. A search returns the entries
 * and fills in the final result through a pointer, and expectPerson() compares the entries with
 * SlapdTestServer::people(). Changes are read back through s_server->search(). The fixture's
 * server is static, so the test that changes the directory also removes what it added.
 */
#include "LDAPFrame.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageModifyResponse.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageUnbindRequest.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapTestValues.h"
#include "LogCapture.h"
#include "OpenSslCertificateGenerator.h"
#include "RawLdapConnection.h"
#include "SlapdSuite.h"
#include "SlapdTestServer.h"
#include "SslCertificateChain.h"
#include "TestUtil.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace ldap_impl;
using test_support::LogCapture;
using test_support::SlapdTestPerson;
using test_support::SlapdTestServer;
using test_support::TempDir;

namespace {

// The searches request these attributes, and expectPerson() lists its expected values in the same
// order. An attribute added here needs a row there as well.
const QStringList PersonAttributes = {QStringLiteral("uid"),       QStringLiteral("cn"),
                                      QStringLiteral("sn"),        QStringLiteral("givenName"),
                                      QStringLiteral("mail"),      QStringLiteral("telephoneNumber"),
                                      QStringLiteral("title"),     QStringLiteral("jpegPhoto")};

class LdapSlapd : public SlapdSuite
{
protected:
    // Uses message id 1 for the bind, so callers number their own requests from 2. A failing
    // ASSERT leaves only this helper and not the test that called it.
    void connectBound(RawLdapConnection* connection)
    {
        ASSERT_TRUE(connection->connect(s_server->ldapPort()));
        ASSERT_EQ(connection->bind(1, SlapdTestServer::rootDn(), s_server->rootPassword()), LdapResultCode::Success);
    }

    // Reads the directory as LDIF text through s_server->search() and not through the connection
    // that made the change, so a change is judged by what the server holds. The check is EXPECT
    // because the function returns a value; after a failure the caller goes on with whatever text
    // there is.
    static QString ldapsearch(const QStringList& arguments)
    {
        QString ldif;
        QString error;
        EXPECT_TRUE(s_server->search(arguments, &ldif, &error)) << error.toStdString();
        return ldif;
    }

};

// Compares names and values position by position, so a different order of attributes fails too.
// The values are compared as bytes, which suits the photo and leaves no room for a text conversion
// to hide a difference.
void expectPerson(const LdapSearchResultEntry& entry, const SlapdTestPerson& person)
{
    SCOPED_TRACE(person.uid.toStdString());
    EXPECT_FALSE(entry.isNull());
    EXPECT_EQ(entry.dn(), SlapdTestServer::personDn(person.uid));
    QList<std::pair<QString, QList<QByteArray>>> expected = {
        {QStringLiteral("uid"), {person.uid.toUtf8()}},
        {QStringLiteral("cn"), {person.cn.toUtf8()}},
        {QStringLiteral("sn"), {person.sn.toUtf8()}},
        {QStringLiteral("givenName"), {person.givenName.toUtf8()}},
        {QStringLiteral("mail"), {}},
        {QStringLiteral("telephoneNumber"), {person.telephoneNumber.toUtf8()}},
        {QStringLiteral("title"), {person.title.toUtf8()}},
    };
    // Index 4 is the mail row above, left empty there because a person can have several addresses.
    // A row inserted before it would shift this index.
    for (const QString& mail : person.mail)
        expected[4].second.append(mail.toUtf8());
    // A person without a photo has no such attribute in the entry, rather than one with an empty
    // value, so the row is added only when there is data.
    if (!person.jpegPhoto.isEmpty())
        expected.append({QStringLiteral("jpegPhoto"), {person.jpegPhoto}});
    QList<std::pair<QString, QList<QByteArray>>> actual;
    for (const LdapAttribute& attribute : entry.attributes()) {
        EXPECT_FALSE(attribute.isNull());
        actual.append({attribute.name(), attribute.values().toByteArrayList()});
    }
    EXPECT_EQ(actual, expected);
}

// The 0 sets no size limit and the 30 is the time limit in seconds. The false asks for values
// along with the names, which expectPerson() needs.
LdapSearchConfig peopleSearch(const QSharedPointer<LdapSearchFilter>& filter, const QString& base = SlapdTestServer::peopleDn())
{
    return LdapSearchConfig(base, LdapSearchConfig::WholeSubtree, LdapSearchConfig::NeverDerefAliases, 0, 30, false,
                            filter, PersonAttributes);
}

TEST_F(LdapSlapd, BindAnswersSuccessOrInvalidCredentials)
{
    RawLdapConnection good;
    ASSERT_TRUE(good.connect(s_server->ldapPort()));
    EXPECT_EQ(good.bind(1, SlapdTestServer::rootDn(), s_server->rootPassword()), LdapResultCode::Success);
    // A second bind on the same connection replaces the first identity, so this also shows that
    // the connection stays usable after a bind.
    EXPECT_EQ(good.bind(2, SlapdTestServer::personDn(QStringLiteral("bob")), s_server->peoplePassword()),
              LdapResultCode::Success);

    RawLdapConnection wrong;
    ASSERT_TRUE(wrong.connect(s_server->ldapPort()));
    EXPECT_EQ(wrong.bind(1, SlapdTestServer::rootDn(), s_server->rootPassword() + QLatin1Char('x')),
              LdapResultCode::InvalidCredentials);
    // The refused bind before this one leaves the connection open, so the second refusal arrives
    // over it as an ordinary answer.
    EXPECT_EQ(wrong.bind(2, SlapdTestServer::personDn(QStringLiteral("alice")), QStringLiteral("wrong")),
              LdapResultCode::InvalidCredentials);
}

TEST_F(LdapSlapd, SearchesAnswerEntriesWithTheirAttributesInOrder)
{
    RawLdapConnection connection;
    connectBound(&connection);
    const QList<SlapdTestPerson> people = SlapdTestServer::people();

    // Filled in by search() with the closing result, apart from the returned entries. It is reset
    // before the later searches so that an earlier Success cannot pass for the answer to the next
    // one.
    LdapResult done;
    const QList<LdapSearchResultEntry> alice = connection.search(
        2,
        peopleSearch(QSharedPointer<LdapSearchFilter>(
            new LdapSearchEqualityMatchFilter(QStringLiteral("uid"), LdapAttributeValue(QStringLiteral("alice"))))),
        &done);
    EXPECT_EQ(done.code(), LdapResultCode::Success);
    ASSERT_EQ(alice.size(), 1);
    expectPerson(alice.at(0), people.at(0));

    // A value outside ASCII matches by its UTF-8 bytes.
    done = LdapResult();
    const QList<LdapSearchResultEntry> zoe = connection.search(
        3,
        peopleSearch(QSharedPointer<LdapSearchFilter>(
            new LdapSearchEqualityMatchFilter(QStringLiteral("givenName"), LdapAttributeValue(people.at(2).givenName)))),
        &done);
    EXPECT_EQ(done.code(), LdapResultCode::Success);
    ASSERT_EQ(zoe.size(), 1);
    expectPerson(zoe.at(0), people.at(2));

    done = LdapResult();
    const QList<LdapSearchResultEntry> everyone = connection.search(
        4, peopleSearch(QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")))), &done);
    EXPECT_EQ(done.code(), LdapResultCode::Success);
    EXPECT_FALSE(done.isNull());
    // In the order slapd keeps them, which is not the order of adding.
    ASSERT_EQ(everyone.size(), people.size());
    // Looks people up by DN because the server's order is not fixed here. Together with the equal
    // sizes checked above, finding each person means that there is no extra entry.
    for (const SlapdTestPerson& person : people) {
        const auto found = std::find_if(everyone.begin(), everyone.end(), [&](const LdapSearchResultEntry& entry) {
            return entry.dn() == SlapdTestServer::personDn(person.uid);
        });
        // Has to be fatal, since the iterator is dereferenced on the next line.
        ASSERT_NE(found, everyone.end()) << person.uid.toStdString();
        expectPerson(*found, person);
    }

    // The base does not exist, so no entry comes back. The matched DN names the deepest ancestor
    // that does exist, which is the suffix.
    done = LdapResult();
    const QList<LdapSearchResultEntry> none = connection.search(
        5,
        peopleSearch(QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid"))),
                     QStringLiteral("ou=nobody,") + SlapdTestServer::suffix()),
        &done);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(done.code(), LdapResultCode::NoSuchObject);
    EXPECT_EQ(done.matchedDn(), SlapdTestServer::suffix());

    // The connection goes on after an unbind only until the server closes it.
    connection.send(LDAPMessageUnbindRequest(6));
    // An unbind has no response in LDAP, so the only thing left to receive is the end of the
    // connection, reported as nullptr.
    EXPECT_EQ(connection.receive(), nullptr);
}

// The steps build on each other: dave is added, modified, renamed to david, moved under ou=others
// as dave again and deleted. Leaving an entry under the people branch would upset the search test,
// which expects exactly the known people there.
TEST_F(LdapSlapd, ChangesAreAppliedBySlapd)
{
    RawLdapConnection connection;
    connectBound(&connection);
    const QString dave = SlapdTestServer::personDn(QStringLiteral("dave"));
    const QString others = QStringLiteral("ou=others,") + SlapdTestServer::suffix();
    const QStringList atPeople = {QStringLiteral("-b"), SlapdTestServer::peopleDn()};

    const QList<LdapAttribute> daveAttributes = {
        attribute("objectClass", {QStringLiteral("inetOrgPerson")}), attribute("uid", {QStringLiteral("dave")}),
        attribute("cn", {QStringLiteral("Dave Doe")}), attribute("sn", {QStringLiteral("Doe")}),
        attribute("mail", {QStringLiteral("dave@calyte.test"), QStringLiteral("dd@calyte.test")})};
    LdapResult result = connection.change<LDAPMessageAddResponse>(LDAPMessageAddRequest(2, dave, daveAttributes));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    EXPECT_EQ(ldapsearch(atPeople + QStringList{QStringLiteral("(uid=dave)"), QStringLiteral("mail")}),
              QStringLiteral("dn: ") + dave + QStringLiteral("\nmail: dave@calyte.test\nmail: dd@calyte.test\n\n"));
    // The same request under a new id is refused because the DN is taken, which also confirms that
    // the first add went through.
    result = connection.change<LDAPMessageAddResponse>(LDAPMessageAddRequest(3, dave, daveAttributes));
    EXPECT_EQ(result.code(), LdapResultCode::EntryAlreadyExists);

    // One request carries three changes, where LDAP defines 0 as add, 1 as delete and 2 as
    // replace. Replace creates title although dave had none, delete removes only the named mail
    // value, and add brings the telephone number. The LDIF below therefore shows one mail line
    // instead of two.
    result = connection.change<LDAPMessageModifyResponse>(LDAPMessageModifyRequest(
        4, dave,
        {LdapModifyOption(2, attribute("title", {QStringLiteral("Tester")})),
         LdapModifyOption(1, attribute("mail", {QStringLiteral("dd@calyte.test")})),
         LdapModifyOption(0, attribute("telephoneNumber", {QStringLiteral("+1 555 0100")}))}));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    EXPECT_EQ(ldapsearch(atPeople + QStringList{QStringLiteral("(uid=dave)"), QStringLiteral("mail"),
                                                QStringLiteral("title"), QStringLiteral("telephoneNumber")}),
              QStringLiteral("dn: ") + dave
                  + QStringLiteral("\nmail: dave@calyte.test\ntitle: Tester\ntelephoneNumber: +1 555 0100\n\n"));

    // A compare that works does not answer Success: its outcome is itself the result code,
    // CompareTrue or CompareFalse.
    result = connection.change<LDAPMessageCompareResponse>(
        LDAPMessageCompareRequest(5, dave, QStringLiteral("title"), LdapAttributeValue(QStringLiteral("Tester"))));
    EXPECT_EQ(result.code(), LdapResultCode::CompareTrue);
    result = connection.change<LDAPMessageCompareResponse>(
        LDAPMessageCompareRequest(6, dave, QStringLiteral("title"), LdapAttributeValue(QStringLiteral("Boss"))));
    EXPECT_EQ(result.code(), LdapResultCode::CompareFalse);

    // The true drops the old naming value, and the null QString leaves the entry under its present
    // parent. The filter below asks for both names, so an entry left behind as dave, or a leftover
    // uid value, would show.
    result = connection.change<LDAPMessageModifyDNResponse>(
        LDAPMessageModifyDNRequest(7, dave, QStringLiteral("uid=david"), true, QString()));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    const QString david = SlapdTestServer::personDn(QStringLiteral("david"));
    EXPECT_EQ(ldapsearch(atPeople + QStringList{QStringLiteral("(|(uid=dave)(uid=david))"), QStringLiteral("uid")}),
              QStringLiteral("dn: ") + david + QStringLiteral("\nuid: david\n\n"));

    // The new parent has to exist before the move below can name it.
    result = connection.change<LDAPMessageAddResponse>(LDAPMessageAddRequest(
        8, others, {attribute("objectClass", {QStringLiteral("organizationalUnit")}), attribute("ou", {QStringLiteral("others")})}));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    // Renames and moves in one request: uid=david under the people branch becomes uid=dave under
    // ou=others.
    result = connection.change<LDAPMessageModifyDNResponse>(
        LDAPMessageModifyDNRequest(9, david, QStringLiteral("uid=dave"), false, others));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    const QString moved = QStringLiteral("uid=dave,") + others;
    // deleteOldRdn false keeps the old uid value beside the new one.
    EXPECT_EQ(ldapsearch({QStringLiteral("-b"), others, QStringLiteral("(uid=dave)"), QStringLiteral("uid")}),
              QStringLiteral("dn: ") + moved + QStringLiteral("\nuid: david\nuid: dave\n\n"));

    // Only a leaf can be deleted, so the parent is refused while the moved entry is below it.
    // After the child is gone the same delete succeeds, and repeating it once more gives
    // NoSuchObject.
    result = connection.change<LDAPMessageDeleteResponse>(LDAPMessageDeleteRequest(10, others));
    EXPECT_EQ(result.code(), LdapResultCode::NotAllowedOnNonLeaf);
    result = connection.change<LDAPMessageDeleteResponse>(LDAPMessageDeleteRequest(11, moved));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    result = connection.change<LDAPMessageDeleteResponse>(LDAPMessageDeleteRequest(12, others));
    EXPECT_EQ(result.code(), LdapResultCode::Success);
    result = connection.change<LDAPMessageDeleteResponse>(LDAPMessageDeleteRequest(13, others));
    EXPECT_EQ(result.code(), LdapResultCode::NoSuchObject);
    // Searches from the suffix, so a remnant under either branch would be found. No match gives
    // empty text.
    EXPECT_EQ(ldapsearch({QStringLiteral("-b"), SlapdTestServer::suffix(), QStringLiteral("(|(uid=dave)(uid=david)(ou=others))"),
                          QStringLiteral("dn")}),
              QString());
}

// Does not use the LdapSlapd fixture, because its server needs a certificate and key among the
// options it is constructed with.
TEST(LdapSlapdTls, TheLdapsListenerAnswersOverTls)
{
    qtaux_network_impl::OpenSslCertificateGenerator generator;
    ASSERT_TRUE(generator.generate(QSsl::Ec));
    SslCertificateChain chain;
    generator.get(&chain);
    ASSERT_FALSE(chain.isNull());
    // Declared before the server so that it is destroyed after it, and the directory with the
    // certificate and key outlives the process that was given their paths.
    TempDir dir;
    const auto writeFile = [&](const QString& name, const QByteArray& contents) {
        QFile file(dir.filePath(name));
        // A short write counts as a failure. The QFile is closed when the lambda returns, so the
        // contents are flushed before the server is started with the path.
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    };
    ASSERT_TRUE(writeFile(QStringLiteral("cert.pem"), chain.leafCertificate().toPem()));
    ASSERT_TRUE(writeFile(QStringLiteral("key.pem"), chain.privateKey().toPem()));

    SlapdTestServer::Options options;
    options.certificatePath = dir.filePath(QStringLiteral("cert.pem"));
    options.privateKeyPath = dir.filePath(QStringLiteral("key.pem"));
    SlapdTestServer server(options);
    QString error;
    // The error text is read only after start() has run, so a failed start reports its reason.
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_NE(server.ldapsPort(), 0);

    RawLdapConnection connection;
    ASSERT_TRUE(connection.connectEncrypted(server.ldapsPort()));
    EXPECT_EQ(connection.bind(1, SlapdTestServer::rootDn(), server.rootPassword()), LdapResultCode::Success);
    LdapResult done;
    // The search and the comparison are those used without TLS, so a difference here points to the
    // transport. Bob is the second of the known people, hence index 1 below.
    const QList<LdapSearchResultEntry> bob = connection.search(
        2,
        peopleSearch(QSharedPointer<LdapSearchFilter>(
            new LdapSearchEqualityMatchFilter(QStringLiteral("uid"), LdapAttributeValue(QStringLiteral("bob"))))),
        &done);
    EXPECT_EQ(done.code(), LdapResultCode::Success);
    ASSERT_EQ(bob.size(), 1);
    expectPerson(bob.at(0), SlapdTestServer::people().at(1));
}

}  // namespace
