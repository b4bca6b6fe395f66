#include "ArgList.h"
#include "LogCapture.h"
#include "SmtpServerOptions.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

SmtpServerOptions withPort(quint16 port)
{
    return SmtpServerOptions("smtp.example.org", port, "mailer", "Sm7p-Pa55", "noreply@example.org",
                             "Calyte", false, false);
}

}  // namespace

TEST(SettingSmtpOptionsTest, DefaultAndNullRecords)
{
    const SmtpServerOptions& defaults = SmtpServerOptions::defaultValue();
    EXPECT_EQ(&defaults, &SmtpServerOptions::defaultValue());
    EXPECT_FALSE(defaults.isNull());
    EXPECT_EQ(defaults.smtpServerHost(), QString());
    EXPECT_EQ(defaults.smtpServerPort(), 587);
    EXPECT_EQ(defaults.password(), QString());
    EXPECT_FALSE(defaults.useSmtpsProtocol());
    EXPECT_FALSE(defaults.isUnencryptedSmtpConnectionAllowed());
    EXPECT_FALSE(defaults.isValidForEmailing());

    const SmtpServerOptions null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isValidForEmailing());
    EXPECT_EQ(null.toString(), "QString SmtpServerOptions[Null]");

    ArgList expected;
    expected.appendString(QString());
    expected.appendUInt16(0);
    for (int i = 0; i < 4; ++i)
        expected.appendString(QString());
    expected.appendBool(false);
    expected.appendBool(false);
    EXPECT_EQ(null.toByteArray(), expected.data());

    LogCapture log;
    const SmtpServerOptions read = SmtpServerOptions::fromByteArray(null.toByteArray());
    EXPECT_FALSE(read.isNull());
    EXPECT_EQ(read.smtpServerPort(), 0);
    EXPECT_EQ(read.toByteArray(), expected.data());
    EXPECT_EQ(log.count(), 0);

    EXPECT_TRUE(SmtpServerOptions::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"\"Cannot read QString by index 0\""});
}

TEST(SettingSmtpOptionsTest, StoredForm)
{
    const SmtpServerOptions options("smtp.example.org", 465, "mailer", "Sm7p-Pa55",
                                    "noreply@example.org", "Calyte Server", true, true);
    ArgList args;
    args.appendString("smtp.example.org");
    args.appendUInt16(465);
    args.appendString("mailer");
    args.appendString("Sm7p-Pa55");
    args.appendString("noreply@example.org");
    args.appendString("Calyte Server");
    args.appendBool(true);
    args.appendBool(true);
    EXPECT_EQ(options.toByteArray(), args.data());
    args.appendInt32(1);
    const SmtpServerOptions read = SmtpServerOptions::fromByteArray(args.data());
    EXPECT_EQ(read.toByteArray(), options.toByteArray());
    EXPECT_EQ(read.senderDisplayName(), "Calyte Server");

    ArgList wrongPort;
    wrongPort.appendString("smtp.example.org");
    wrongPort.appendInt32(465);
    LogCapture log;
    EXPECT_TRUE(SmtpServerOptions::fromByteArray(wrongPort.data()).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"\"Cannot read quint16 by index 1\""});
}

TEST(SettingSmtpOptionsTest, ValidityForEmailing)
{
    struct Case
    {
        const char* name;
        SmtpServerOptions options;
        bool isValid;
    };
    const Case cases[] = {
        {"complete", withPort(587), true},
        {"switches and display name do not matter",
         SmtpServerOptions("smtp.example.org", 25, "mailer", "x", "noreply@example.org", "", true,
                           true),
         true},
        {"password with blanks", SmtpServerOptions("smtp.example.org", 587, "mailer", "a b c",
                                                   "noreply@example.org", "", false, false),
         true},
        {"port 0", withPort(0), false},
        {"no host",
         SmtpServerOptions("", 587, "mailer", "x", "noreply@example.org", "", false, false), false},
        {"bad host",
         SmtpServerOptions("smtp_1.example", 587, "mailer", "x", "noreply@example.org", "", false,
                           false),
         false},
        {"no user",
         SmtpServerOptions("smtp.example.org", 587, "", "x", "noreply@example.org", "", false,
                           false),
         false},
        {"user with blank",
         SmtpServerOptions("smtp.example.org", 587, "mail er", "x", "noreply@example.org", "",
                           false, false),
         false},
        {"no password",
         SmtpServerOptions("smtp.example.org", 587, "mailer", "", "noreply@example.org", "", false,
                           false),
         false},
        {"bad sender",
         SmtpServerOptions("smtp.example.org", 587, "mailer", "x", "noreply@example", "", false,
                           false),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.options.isValidForEmailing(), c.isValid);
    }
}

TEST(SettingSmtpOptionsTest, TextLeavesThePasswordOut)
{
    const QString text = withPort(587).toString();
    EXPECT_EQ(text, "QString SmtpServerOptions[m_smtpServerHost=smtp.example.org, "
                    "m_smtpServerPort=587, m_userName=mailer, m_senderEmail=noreply@example.org, "
                    "m_senderDisplayName=Calyte, m_useSmtpsProtocol=false, "
                    "m_isUnencryptedSmtpConnectionAllowed=false]");
    EXPECT_FALSE(text.contains("Sm7p-Pa55"));
}
