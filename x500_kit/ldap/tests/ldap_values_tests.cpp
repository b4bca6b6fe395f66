/*
 * Checks the plain LDAP value types without a server or an event loop: attribute values, null
 * records, result codes and search settings. The tests pin down exact bytes, numbers and message
 * texts, so they fail when a conversion loses data or a text changes. Log captures confirm that a
 * bad result code is reported once and a good one not at all.
 */
#include "EnumerationChecks.h"
#include "LdapAttribute.h"
#include "LdapAttributeValueList.h"
#include "LdapResult.h"
#include "LdapSearchConfig.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResultEntry.h"
#include "LdapTestValues.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::LogCapture;
using test_support::toHex;

namespace {

TEST(LdapValues, AttributeValuesKeepTheirBytes)
{
    // Seven characters become ten bytes, as each of the three accented letters takes two in UTF-8.
    // A hex escape swallows every hex digit after it, so take care when changing the letter that
    // follows one.
    const LdapAttributeValue text(QString::fromUtf8("Zo\xC3\xAB \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(toHex(text.toByteArray()), "5A 6F C3 AB 20 C3 A9 74 C3 A9");
    EXPECT_EQ(text.toString(), QString::fromUtf8("Zo\xC3\xAB \xC3\xA9t\xC3\xA9"));
    // Not valid UTF-8 and with a zero byte inside, so a detour through QString or a C string would
    // damage it.
    const QByteArray binary = QByteArray::fromHex("FFD800FF30");
    EXPECT_EQ(LdapAttributeValue(binary).toByteArray(), binary);

    // The empty value counts as an entry of its own: three go in and three come out, in the same
    // order.
    const LdapAttributeValueList values = LdapAttributeValueList::createFrom({QByteArray("a"), binary, QByteArray()});
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values.toByteArrayList(), (QList<QByteArray>{"a", binary, QByteArray()}));
    EXPECT_EQ(values.toStringList().at(0), QStringLiteral("a"));
    EXPECT_EQ(values.toStringList().size(), 3);

    const LdapAttributeValueList empty = LdapAttributeValueList::createFrom({});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.toStringList().isEmpty());
    EXPECT_TRUE(empty.toByteArrayList().isEmpty());
}

TEST(LdapValues, NullRecords)
{
    EXPECT_TRUE(LdapAttribute().isNull());
    EXPECT_TRUE(LdapAttribute().name().isEmpty());
    // Null means never set, not empty: an attribute with a name but no values is not null, and
    // neither is the entry below with an empty name and no attributes.
    EXPECT_FALSE(LdapAttribute(QStringLiteral("mail"), {}).isNull());
    EXPECT_TRUE(LdapSearchResultEntry().isNull());
    EXPECT_TRUE(LdapSearchResultEntry().attributes().isEmpty());
    EXPECT_FALSE(LdapSearchResultEntry(QString(), {}).isNull());

    const LdapResult null;
    EXPECT_TRUE(null.isNull());
    // A null result still answers with a code, Other (80), so code alone cannot tell it from a
    // real result with that code; isNull can.
    EXPECT_EQ(null.code(), LdapResultCode::Other);
    EXPECT_EQ(null.toString(), QStringLiteral("m_code=Other (80), m_dn=, m_diagnosticMessage="));
    const LdapResult result(LdapResultCode::NoSuchObject, QStringLiteral("dc=t"), QStringLiteral("no such object"));
    EXPECT_FALSE(result.isNull());
    EXPECT_EQ(result.toString(), QStringLiteral("m_code=NoSuchObject (32), m_dn=dc=t, m_diagnosticMessage=no such object"));
}

TEST(LdapValues, ResultCodesAreTheRfcMembers)
{
    // The numbers have gaps, such as 9 and 15, so a range check could not replace the lookup.
    const QList<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
                                 32, 33, 34, 36, 48, 49, 50, 51, 52, 53, 54, 64, 65, 66, 67, 68, 69, 71, 80};
    EXPECT_EQ(test_support::enumerationValues<LdapResultCode>(), expected);
    // Runs from below zero to past one byte, so it covers the gaps and both ends.
    for (int number = -1; number <= 256; ++number) {
        SCOPED_TRACE(number);
        LogCapture log;
        // Preset so that a failed fromInt can be seen to leave its argument untouched: for 9 it
        // returns false, code stays Busy and one critical message names the 9.
        LdapResultCode code = LdapResultCode::Busy;
        const bool member = expected.contains(number);
        EXPECT_EQ(LdapResultCode::fromInt(number, &code), member);
        if (member) {
            EXPECT_EQ(int(code.value()), number);
            EXPECT_EQ(log.count(), 0);
        } else {
            EXPECT_EQ(code, LdapResultCode::Busy);
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unexpected value: %1").arg(number)});
        }
    }
    EXPECT_EQ(LdapResultCode(LdapResultCode::InvalidCredentials).displayName(), QStringLiteral("InvalidCredentials (49)"));
    EXPECT_EQ(LdapResultCode(LdapResultCode::AffectsMultipleDSAs).name(), QStringLiteral("AffectsMultipleDSAs"));
    EXPECT_EQ(LdapResultCode(LdapResultCode::InvalidDNSyntax).name(), QStringLiteral("InvalidDNSyntax"));
    // Takes 9, a gap between 8 and 10, to reach the name lookup's own message, which differs from
    // that of fromInt.
    test_support::checkEnumerationNameOutsideTable<LdapResultCode>(9, QStringLiteral("Unexpected m_value: 9"));
}

TEST(LdapValues, SearchConfigLimitsAndSharedFilter)
{
    const auto filter = QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")));
    // The size limit of -5 is raised to 0, and the time limit of 0 stays as it is. The second
    // config shows that 30 passes unchanged and that a null filter is accepted.
    const LdapSearchConfig config(QStringLiteral("dc=t"), LdapSearchConfig::WholeSubtree,
                                  LdapSearchConfig::DerefAlways, -5, 0, false, filter, {QStringLiteral("cn")});
    EXPECT_EQ(config.sizeLimit(), 0);
    EXPECT_EQ(config.timeLimit(), 0);
    const LdapSearchConfig limited(QString(), LdapSearchConfig::BaseObject, LdapSearchConfig::NeverDerefAliases, 30, 30,
                                   true, nullptr, {});
    EXPECT_EQ(limited.sizeLimit(), 30);
    EXPECT_EQ(limited.timeLimit(), 30);

    const LdapSearchConfig copy = config;
    // Compares addresses, not contents: a copied config shares the filter object with the
    // original.
    EXPECT_EQ(copy.filter().data(), filter.data());
    EXPECT_EQ(filter.data()->type(), LdapSearchFilter::Present);
}

}  // namespace
