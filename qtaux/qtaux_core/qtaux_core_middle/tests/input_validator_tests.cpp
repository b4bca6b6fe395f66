/*
 * Checks the input validators for host names, ports, user names, passwords and e-mail addresses
 * through their common base class. Tables pair an input with the expected verdict, the text handed
 * back, which may be a cleaned form of the input, and the message for the user. Further tests
 * cover the colour that goes with a result, the length bounds and requirement texts, and ownership
 * by a parent object. Messages are compared literally, so a change of wording in a validator must
 * be repeated here.
 */
#include "EmailAddressInputValidator.h"
#include "HostNameInputValidator.h"
#include "PasswordInputValidator.h"
#include "PortNumberInputValidator.h"
#include "UserNameInputValidator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The plural is the literal wording for a minimum of 1. Empty input gives this message for all
// validators here but the e-mail one, which answers with BadEmail.
const QString TooShort1 = QStringLiteral("Must be at least 1 characters");
const QString Red = QStringLiteral("#ff0000");

// One row of the verdict table.
struct Case
{
    const char* name;
    // Builds a new validator for the row; the caller owns it.
    std::function<AbstractInputValidator*()> make;
    QString input;
    bool isValid;
    // The text expected back: lower-cased for host and user names, and without the refused
    // characters where the validator removes them.
    QString text;
    // Not necessarily an error: an accepted strict password carries its strength here.
    QString message;
};

// Factories take the place of instances because a QObject cannot be copied into a table, and
// because no state can then pass from one row to the next.
std::function<AbstractInputValidator*()> host = [] { return new HostNameInputValidator; };
std::function<AbstractInputValidator*()> port = [] { return new PortNumberInputValidator; };
std::function<AbstractInputValidator*()> user = [] { return new UserNameInputValidator; };
std::function<AbstractInputValidator*()> email = [] { return new EmailAddressInputValidator; };
std::function<AbstractInputValidator*()> strict = [] {
    return new PasswordInputValidator(PasswordInputValidator::Strict);
};
std::function<AbstractInputValidator*()> lengthOnly = [] {
    return new PasswordInputValidator(PasswordInputValidator::LengthOnly);
};

// The refused character is dropped from the returned text, yet the verdict stays negative: my_host
// gives myhost.
const QString RefusedHostCharacter =
    QStringLiteral("Use only letters, numbers, dashes and dots in the host name");
// A run of dots shrinks to one, so a...b gives a.b. Where several problems meet, all the cleaning
// is done but only the first is reported: a_b..c. gives ab.c. with the message about refused
// characters.
const QString ConsecutiveDots =
    QStringLiteral("Multiple consecutive dots are not allowed in the host name");
// Dots at either end stay in the text. A lone dot is both leading and trailing, and gets this
// message.
const QString LeadingDot = QStringLiteral("Dots at the beginning of the host name are not allowed");
const QString TrailingDot = QStringLiteral("Dots at the end of the host name are not allowed");
// Other characters are removed, but what remains does not rescue the input: -1 gives the text 1
// and is still refused.
const QString NumbersOnly = QStringLiteral("Use numbers only");
// Both ends are inclusive: 1 and 65535 pass, 0 and 65536 do not. Six characters such as 123456 get
// the length message instead. Leading zeros are kept, so 080 comes back as typed.
const QString PortRange = QStringLiteral("The port number must be between 1 and 65535");
// The blank is refused and dropped, so John Smith gives johnsmith. The characters ! and ~ are the
// first and last printable ASCII characters after the blank, and both pass.
const QString AsciiOnly = QStringLiteral("Use ASCII printable characters only");
// Unlike a user name, a refused password comes back unchanged. The length-only mode accepts the
// same blanks, tabs and umlauts.
const QString LatinOnly = QStringLiteral("Use Latin letters, numbers, and special characters");
// The one message for every refused address. The address must match to its very end: a pattern
// closed with $ alone would, by PCRE rules, let a final line feed through.
const QString BadEmail = QStringLiteral("Invalid email address format");

}  // namespace

TEST(InputValidatorTest, VerdictTextAndMessage)
{
    const QString s128 = QString(128, u'a');
    const QString s129 = QString(129, u'a');
    // 290 + 12 = 302 characters, which the table expects to be accepted unchanged.
    const QString longEmail = QString(290, u'x') + QStringLiteral("@example.org");
    // A hex escape takes in every hex digit that follows it, so the character after the last
    // escaped byte must not be one; here it is an l. The umlaut counts as a letter and is
    // lower-cased with the rest.
    const QString hostWithUmlaut = QString::fromUtf8("M\xc3\xbcller-Server.example");
    const QString hostWithUmlautLower = QString::fromUtf8("m\xc3\xbcller-server.example");
    // Full-width forms of 8 and 0. They pass as digits and stay in the text, and it is the range
    // check that refuses them.
    const QString fullWidthDigitPort = QString::fromUtf8("\xef\xbc\x98\xef\xbc\x90");

    const Case cases[] = {
        // Length bounds.
        {"host empty", host, "", false, "", TooShort1},
        {"port empty", port, "", false, "", TooShort1},
        {"user empty", user, "", false, "", TooShort1},
        {"strict empty", strict, "", false, "", TooShort1},
        {"length-only empty", lengthOnly, "", false, "", TooShort1},
        {"user 128", user, s128, true, s128, ""},
        {"user 129", user, s129, false, s129, "Must be max 128 characters long"},
        {"password 129", strict, s129, false, s129, "Must be max 128 characters long"},
        {"length-only 129", lengthOnly, s129, false, s129, "Must be max 128 characters long"},
        {"port 6 chars", port, "123456", false, "123456", "Must be max 5 characters long"},
        // Host names.
        {"host mixed case", host, "Node-7.Intranet.LOCAL", true, "node-7.intranet.local", ""},
        {"host ::1", host, "::1", true, "::1", ""},
        {"host fe80::1", host, "fe80::1", true, "fe80::1", ""},
        {"host two dots", host, "a..b", false, "a.b", ConsecutiveDots},
        {"host three dots", host, "a...b", false, "a.b", ConsecutiveDots},
        {"host leading dot", host, ".example", false, ".example", LeadingDot},
        {"host trailing dot", host, "example.", false, "example.", TrailingDot},
        {"host lone dot", host, ".", false, ".", LeadingDot},
        {"host underscore", host, "my_host", false, "myhost", RefusedHostCharacter},
        {"host umlaut", host, hostWithUmlaut, true, hostWithUmlautLower, ""},
        {"host first problem only", host, "a_b..c.", false, "ab.c.", RefusedHostCharacter},
        {"host blank", host, "a b", false, "ab", RefusedHostCharacter},
        // Port numbers.
        {"port 8080", port, "8080", true, "8080", ""},
        {"port 080", port, "080", true, "080", ""},
        {"port 1", port, "1", true, "1", ""},
        {"port 65535", port, "65535", true, "65535", ""},
        {"port 0", port, "0", false, "0", PortRange},
        {"port 65536", port, "65536", false, "65536", PortRange},
        {"port 12a", port, "12a", false, "12", NumbersOnly},
        {"port abc", port, "abc", false, "", NumbersOnly},
        {"port -1", port, "-1", false, "1", NumbersOnly},
        {"port full-width digits", port, fullWidthDigitPort, false, fullWidthDigitPort, PortRange},
        // User names.
        {"user Maria", user, "Maria", true, "maria", ""},
        {"user blank", user, "John Smith", false, "johnsmith", AsciiOnly},
        {"user tilde and bang", user, "!~", true, "!~", ""},
        {"user umlaut", user, QString::fromUtf8("J\xc3\xb6rg"), false, "jrg", AsciiOnly},
        // Passwords.
        {"strict blank", strict, "pass word", false, "pass word", LatinOnly},
        {"strict tab", strict, "pass\tword", false, "pass\tword", LatinOnly},
        {"strict non-ascii", strict, QString::fromUtf8("p\xc3\xa4ss"), false,
         QString::fromUtf8("p\xc3\xa4ss"), LatinOnly},
        {"length-only blank", lengthOnly, "pass word", true, "pass word", ""},
        {"length-only tab", lengthOnly, "pass\tword", true, "pass\tword", ""},
        {"length-only non-ascii", lengthOnly, QString::fromUtf8("p\xc3\xa4ss"), true,
         QString::fromUtf8("p\xc3\xa4ss"), ""},
        {"strict one char", strict, "a", true, "a", "Strength: Very weak"},
        {"strict mixed", strict, "Aa1!Aa1!Aa1!", true, "Aa1!Aa1!Aa1!", "Strength: Very strong"},
        // E-mail addresses.
        {"email dotted plus hyphen", email, "first.last+tag-x@mail-relay.example-corp.com", true,
         "first.last+tag-x@mail-relay.example-corp.com", ""},
        {"email shortest", email, "a@b.co", true, "a@b.co", ""},
        {"email hyphen run", email, "user@a---b.org", true, "user@a---b.org", ""},
        {"email long", email, longEmail, true, longEmail, ""},
        {"email empty", email, "", false, "", BadEmail},
        {"email one-letter tld", email, "user@example.c", false, "user@example.c", BadEmail},
        {"email leading dot", email, ".user@example.com", false, ".user@example.com", BadEmail},
        {"email trailing dot local", email, "user.@example.com", false, "user.@example.com",
         BadEmail},
        {"email label leading hyphen", email, "user@-example.com", false, "user@-example.com",
         BadEmail},
        {"email label trailing hyphen", email, "user@example-.com", false, "user@example-.com",
         BadEmail},
        {"email dot after tld", email, "user@example.com.", false, "user@example.com.",
         BadEmail},
        {"email digit tld", email, "user@example.c0m", false, "user@example.c0m", BadEmail},
        {"email two at", email, "a@b@example.com", false, "a@b@example.com", BadEmail},
        {"email trailing line feed", email, "user@example.com\n", false, "user@example.com\n",
         BadEmail},
        {"email header injection", email, "user@example.com\nBcc: x@y.org", false,
         "user@example.com\nBcc: x@y.org", BadEmail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AbstractInputValidator> validator(c.make());
        const InputValidationResult result = validator->validate(c.input);
        EXPECT_EQ(result.isValid(), c.isValid);
        // The verdict is readable through the accessor and the field, so both are checked.
        EXPECT_EQ(result.m_isValid, c.isValid);
        EXPECT_EQ(result.m_text, c.text);
        EXPECT_EQ(result.message(), c.message);
    }
}

TEST(InputValidatorTest, ColoursAreRedExceptAcceptedStrictPasswords)
{
    // The strict password validator is left out, because its colour varies with the strength of an
    // accepted password.
    const std::function<AbstractInputValidator*()> makers[] = {host, port, user, email, lengthOnly};
    for (const auto& make : makers) {
        const std::unique_ptr<AbstractInputValidator> validator(make());
        EXPECT_EQ(validator->validate(QString()).m_colorName, Red);
        // 443 is a valid port and is still Red, so for these validators the colour does not tell
        // the verdict.
        EXPECT_EQ(validator->validate(QStringLiteral("443")).m_colorName, Red);
    }
    // An accepted password is coloured by strength, from the very weak single letter to the very
    // strong twelve-character mix; the blank in the last input makes it refused and so Red.
    PasswordInputValidator strictValidator(PasswordInputValidator::Strict);
    EXPECT_EQ(strictValidator.validate(QStringLiteral("a")).m_colorName, "#ff8000");
    EXPECT_EQ(strictValidator.validate(QStringLiteral("Aa1!Aa1!Aa1!")).m_colorName, "#00e000");
    EXPECT_EQ(strictValidator.validate(QStringLiteral("a b")).m_colorName, Red);
}

TEST(InputValidatorTest, BoundsAndRequirements)
{
    struct Bounds
    {
        std::function<AbstractInputValidator*()> make;
        int minLength;
        int maxLength;
        QString requirements;
    };
    // Both password modes return this same text.
    const QString passwordRule = QStringLiteral(
        "Password must be between 1 and 128 characters long. It should contain a mix of upper "
        "and lower case Latin letters, numbers, and special characters.");
    const Bounds cases[] = {
        {email, 1, 253, "Field must be between 1 and 253 characters long"},
        {host, 1, 253, "Field must be between 1 and 253 characters long"},
        {port, 1, 5, "Field must be between 1 and 5 characters long"},
        {strict, 1, 128, passwordRule},
        {lengthOnly, 1, 128, passwordRule},
        {user, 1, 128,
         "The username must be unique, 1 to 128 characters long, and contain only printable "
         "ASCII characters"},
    };
    for (const Bounds& c : cases) {
        const std::unique_ptr<AbstractInputValidator> validator(c.make());
        // The rows have no name of their own, so the class name identifies a failing one; the two
        // password rows share theirs.
        SCOPED_TRACE(validator->metaObject()->className());
        EXPECT_EQ(validator->minLength(), c.minLength);
        EXPECT_EQ(validator->maxLength(), c.maxLength);
        EXPECT_EQ(validator->requirements(), c.requirements);
    }
}

TEST(InputValidatorTest, ValidatorsTakeAParent)
{
    QObject parent;
    // The parent deletes both validators when it goes out of scope, so they need no smart pointer.
    auto* validator = new UserNameInputValidator(&parent);
    EXPECT_EQ(validator->parent(), &parent);
    auto* password = new PasswordInputValidator(PasswordInputValidator::LengthOnly, &parent);
    EXPECT_EQ(password->mode(), PasswordInputValidator::LengthOnly);
    // Two children prove that the password constructor hands its parent on as well.
    EXPECT_EQ(parent.children().size(), 2);
}
