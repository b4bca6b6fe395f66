/*
 * Checks how User turns a password into a stored text and how it later checks a password against
 * such a text. Fresh hashes from User::passwordHash are fed back to User::verifyPassword, and a
 * table of fixed texts covers the SHA-1 hex form, the scrypt form and damaged texts. Many damaged
 * texts are made by replacing one piece of the known scrypt text, so that piece alone decides the
 * result. The last test swaps in extreme cost parameters and expects a quick refusal with one
 * warning.
 */
#include "LogCapture.h"
#include "User.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// scrypt("password", "NaCl", N = 1024, r = 8, p = 16, 64 bytes), the published test vector.
const QString kKnownScryptHash = QStringLiteral(
    "$scrypt$ln=10,r=8,p=16$TmFDbA$/bq+HJ00cgB4VucZDQHp/nxq18vII3gw53N2Y0s3MWIurzDZLiKjiG/xCSedmDDaxyevuUqD7m2DYMvfoswGQA");

}  // namespace

TEST(UserPasswordHashTest, FreshHashesAreSaltedSelfDescribingAndVerify)
{
    // The outer spaces, the umlauts and the mixed case matter: without them the trimmed and
    // upper-case checks below would compare equal passwords and prove nothing.
    const QString password = QStringLiteral(" Pässwörd 1 ");
    const QString first = User::passwordHash(password);
    const QString second = User::passwordHash(password);
    EXPECT_NE(first, second);

    // Base64 without padding: 22 characters carry 132 bits, a 16-byte salt plus 4 spare bits, and
    // 43 carry 258 bits, a 32-byte key plus 2 spare bits. ln=13 means N = 8192, so one run needs
    // 128 * 8192 * 8 bytes = 8 MiB.
    const QRegularExpression form(
        QStringLiteral("^\\$scrypt\\$ln=13,r=8,p=1\\$([A-Za-z0-9+/]{22})\\$([A-Za-z0-9+/]{43})$"));
    for (const QString& hash : {first, second}) {
        SCOPED_TRACE(hash.toStdString());
        const QRegularExpressionMatch match = form.match(hash);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(QByteArray::fromBase64(match.captured(1).toLatin1()).size(), 16);
        EXPECT_TRUE(User::verifyPassword(password, hash));
        // The password is taken exactly as given: no trimming, no change of case.
        EXPECT_FALSE(User::verifyPassword(password.trimmed(), hash));
        EXPECT_FALSE(User::verifyPassword(QStringLiteral(" PÄSSWÖRD 1 "), hash));
        EXPECT_FALSE(User::verifyPassword(QString(), hash));
    }
    // The two salts differ, not only the texts.
    EXPECT_NE(form.match(first).captured(1), form.match(second).captured(1));

    // An empty password can be hashed like another one, and its hash then accepts the empty
    // password but not a single space.
    const QString ofEmpty = User::passwordHash(QString());
    EXPECT_TRUE(User::verifyPassword(QString(), ofEmpty));
    EXPECT_FALSE(User::verifyPassword(QStringLiteral(" "), ofEmpty));
}

TEST(UserPasswordHashTest, StoredHashTable)
{
    struct Case
    {
        const char* password;
        QString storedHash;
        bool verifies;
    };
    // In "TmFDbA" the last character gives only its top two bits to the fourth salt byte. "Q"
    // changes those bits and so the salt, while "B" changes only spare bits: a lenient decoder
    // would read the same salt, yet the text must be refused. "GQB" tests the same rule at the end
    // of the key, where 64 bytes fill 86 characters with 4 bits to spare.
    const Case cases[] = {
        // Earlier form: lower-case hex of SHA-1, compared character for character.
        {"secret", QStringLiteral("e53e230f35ee1f058832fec639bce320e95a6ebf"), true},
        {"secret", QStringLiteral("E5937D08C6B48E1212D1437483308CBA6F117DF9"), false},
        {"Secret", QStringLiteral("e53e230f35ee1f058832fec639bce320e95a6ebf"), false},
        {"secret", QStringLiteral("e5e4cfd3476cd89134841aabb9f7b037985a701"), false},
        {"secret", QStringLiteral("e53e230f35ee1f058832fec639bce320e95a6ebf "), false},
        {"pässwörd", QStringLiteral("f517ddf1d32a112ff1ad55c66d1b12cb38e7e8f7"), true},
        {"", QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"), true},
        // An empty stored hash never verifies.
        {"", QString(), false},
        {"secret", QString(), false},
        // Current form, with the parameters read from the text.
        {"password", kKnownScryptHash, true},
        {"Password", kKnownScryptHash, false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("$/bq+"), QStringLiteral("$+bq+")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("p=16"), QStringLiteral("p=15")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("TmFDbA"), QStringLiteral("TmFDbQ")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("TmFDbA"), QStringLiteral("TmFDbB")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("GQA"), QStringLiteral("GQB")), false},
        // Unknown schemes and unreadable texts.
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("$scrypt$"), QStringLiteral("$bcrypt$")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("ln=10,r=8"), QStringLiteral("r=8,ln=10")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("TmFDbA"), QStringLiteral("TmFDbA==")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("TmFDbA"), QStringLiteral("Tm-DbA")), false},
        {"password", QString(kKnownScryptHash).replace(QStringLiteral("ln=10"), QStringLiteral("ln=+10")), false},
        {"password", kKnownScryptHash + QStringLiteral("$"), false},
        {"password", QStringLiteral("$"), false},
        {"password", QStringLiteral("$scrypt$"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedHash.toStdString());
        EXPECT_EQ(User::verifyPassword(QString::fromUtf8(c.password), c.storedHash), c.verifies);
    }
}

// A planted hash must not make a login check run for a long time or take much memory.
TEST(UserPasswordHashTest, HostileCostParametersAreRefusedWithoutRunning)
{
    // The known hash has N * r * p = 1024 * 8 * 16 = 131072 and must still verify, while 16384 * 8
    // * 2 = 262144 must not. Zero values would make that product zero or N equal to 1, so an upper
    // limit alone does not catch them. With ln=63 or 99, computing N by a shift does not fit a
    // signed 64-bit number.
    const QString parameterSets[] = {
        QStringLiteral("ln=20,r=8,p=1"),      // 1 GiB
        QStringLiteral("ln=14,r=8,p=2"),      // twice the allowed work
        QStringLiteral("ln=15,r=8,p=1"),      // 32 MiB
        QStringLiteral("ln=10,r=999999,p=1"),
        QStringLiteral("ln=10,r=8,p=999999"),
        QStringLiteral("ln=63,r=1,p=1"),
        QStringLiteral("ln=99,r=1,p=1"),
        QStringLiteral("ln=0,r=8,p=1"),
        QStringLiteral("ln=10,r=0,p=1"),
        QStringLiteral("ln=10,r=8,p=0"),
    };
    for (const QString& parameters : parameterSets) {
        SCOPED_TRACE(parameters.toStdString());
        const QString hash = QString(kKnownScryptHash).replace(QStringLiteral("ln=10,r=8,p=16"), parameters);
        // A new capture for each parameter set keeps the count below to the warnings of this one
        // call.
        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(User::verifyPassword(QStringLiteral("password"), hash));
        EXPECT_LT(timer.elapsed(), 1000);  // loose for loaded machines; the warning proves the refusal
        // The assertion also protects the next line, which takes the first message and needs a
        // non-empty list.
        ASSERT_EQ(log.messages(QtWarningMsg).size(), 1);
        // The warning may tell of the refusal but must not carry the salt from the stored text
        // into the log.
        EXPECT_FALSE(log.messages(QtWarningMsg).first().contains(QStringLiteral("TmFDbA")));
    }
}
