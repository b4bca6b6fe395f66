/*
 * Checks the value types of the mail interface without a server: when addresses, messages,
 * attachments and configurations count as null, which defaults they take, and how SmtpClientError
 * is named, logged, compared and streamed. Most cases are tables whose rows run through the same
 * expectations. The last test sends an error through a queued signal of a minimal client, which
 * needs the event loop to run before the result can be read.
 */
#include "EmailMessage.h"
#include "LogCapture.h"
#include "SmtpClient.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"
#include "TestUtil.h"

#include <QMetaType>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// Stand-in for the real client: the tests only need the interface's signal to travel.
class SignalOnlySmtpClient : public SmtpClient
{
public:
    SignalOnlySmtpClient()
        : SmtpClient(nullptr)
        , m_config(QStringLiteral("mail.example.org"), 587, QStringLiteral("user"), QStringLiteral("secret"))
    {
    }

    const SmtpClientConfig& smtpClientConfig() const override { return m_config; }
    const QString& smtpClientIdentifier() const override { return m_identifier; }
    bool send(const EmailMessage&, const QString&) override { return false; }

    void finish(const QString& tag, const SmtpClientError& error) { emit mailMessageSendingFinished(tag, error); }

private:
    // Members rather than temporaries, because the getters above return references to them.
    SmtpClientConfig m_config;
    QString m_identifier;
};

}  // namespace

TEST(EmailValuesTest, NullStatesAndFields)
{
    EXPECT_TRUE(EmailAddress().isNull());
    // Null means default-constructed, not empty: two empty strings still make an address that is
    // not null.
    EXPECT_FALSE(EmailAddress(QString(), QString()).isNull());

    EXPECT_TRUE(EmailMessage().isNull());
    EXPECT_TRUE(EmailMessage().sender().isNull());
    EXPECT_EQ(EmailMessage().contentType(), EmailMessage::PlainText);

    EmailMessage message(EmailAddress(QStringLiteral("a@example.org"), QString()), {}, QString(), QString(),
                         EmailMessage::Html);
    EXPECT_FALSE(message.isNull());
    // Pins the numeric value of Html, so that reordering the enum does not go unnoticed.
    EXPECT_EQ(static_cast<int>(message.contentType()), 1);
    message.addAttachment(EmailAttachment("x", QStringLiteral("first"), QString()));
    // A null attachment is neither dropped nor moved: the list has three entries and the null one
    // stays at index 1.
    message.addAttachment(EmailAttachment());
    message.addAttachment(EmailAttachment("y", QStringLiteral("third"), QString()));
    ASSERT_EQ(message.attachments().size(), 3);
    EXPECT_EQ(message.attachments().at(0).fileName(), QStringLiteral("first"));
    EXPECT_TRUE(message.attachments().at(1).isNull());
    EXPECT_EQ(message.attachments().at(2).fileName(), QStringLiteral("third"));

    // Port 465 is chosen although it is the usual SMTPS port: the security still defaults to
    // StartTls and is not derived from the port.
    const SmtpClientConfig config(QStringLiteral("mail.example.org"), 465, QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_FALSE(config.isNull());
    EXPECT_EQ(config.connectionSecurity(), SmtpClientConfig::StartTls);
    EXPECT_FALSE(config.isUnencryptedConnectionAllowed());
    EXPECT_EQ(SmtpClientConfig::ClassName, QStringLiteral("SmtpClientConfig"));
}

TEST(EmailValuesTest, AttachmentIsNullWithoutDataOrFileName)
{
    struct Case
    {
        QByteArray data;
        const char* fileName;
        const char* mimeType;
        bool isNull;
        const char* expectedMimeType;
    };
    // The first two rows lack data or a file name and must lose the given "text/plain" as well.
    // The third has both but no type, and falls back to the general binary type.
    const QList<Case> cases{
        {QByteArray(), "a.txt", "text/plain", true, ""},
        {"data", "", "text/plain", true, ""},
        {"data", "a.bin", "", false, "application/octet-stream"},
        {"data", "a.txt", "text/plain", false, "text/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const EmailAttachment attachment(c.data, QString::fromUtf8(c.fileName), QString::fromUtf8(c.mimeType));
        EXPECT_EQ(attachment.isNull(), c.isNull);
        EXPECT_EQ(attachment.mimeType(), QString::fromUtf8(c.expectedMimeType));
        // A null attachment keeps nothing of its input: in the second row the data "data" was
        // passed in, yet data() has to be empty.
        EXPECT_EQ(attachment.fileName(), c.isNull ? QString() : QString::fromUtf8(c.fileName));
        EXPECT_EQ(attachment.data(), c.isNull ? QByteArray() : c.data);
    }
}

TEST(SmtpClientErrorTest, NamesDescriptionsAndTheirLogLines)
{
    struct Case
    {
        int value;
        const char* name;
        const char* description;
        QStringList criticalLines;
    };
    // 0 to 4 are the named values. 7 and -1 have no name, so the number itself must show up in the
    // name, the description and the log.
    const QList<Case> cases{
        {0, "NoError", "", {}},
        {1, "ConnectionError", "Connection to SMTP server failed", {}},
        {2, "AuthError", "Authentication to SMTP server failed", {}},
        {3, "SmtpServerError", "SMTP server internal error occurred", {}},
        {4, "InconsistentStateError", "Inconsistent state error", {}},
        {7, "Unknown(7)", "Unhandled case: 7", {QStringLiteral("Unexpected SmtpClientError::m_value: 7")}},
        {-1, "Unknown(-1)", "Unhandled case: -1", {QStringLiteral("Unexpected SmtpClientError::m_value: -1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SmtpClientError error(static_cast<SmtpClientError::Value>(c.value));
        // Created anew for each row, so lines logged for an earlier value do not enter the counts.
        LogCapture log;
        EXPECT_EQ(error.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(error.description(), QString::fromLatin1(c.description));
        // name() and description() have both run by now, so for 7 a single line means that only
        // one of the two calls logs.
        EXPECT_EQ(log.messages(QtCriticalMsg), c.criticalLines);
        // Together with the check above, this rules out messages of any other level.
        EXPECT_EQ(log.count(), c.criticalLines.size());
    }

    EXPECT_EQ(SmtpClientError(), SmtpClientError(SmtpClientError::NoError));
    EXPECT_LT(SmtpClientError(SmtpClientError::AuthError), SmtpClientError(SmtpClientError::SmtpServerError));
}

TEST(SmtpClientErrorTest, DebugStreamKeepsTheStreamSettings)
{
    QString text;
    // The temporary QDebug ends with the statement, so the text is complete on the next line. The
    // string after the error shows whether its operator left quoting and automatic spaces switched
    // on.
    QDebug(&text) << SmtpClientError(SmtpClientError::InconsistentStateError) << QStringLiteral("next");
    EXPECT_EQ(text, QStringLiteral("SmtpClientError::InconsistentStateError \"next\" "));
}

TEST(SmtpClientErrorTest, TravelsThroughQueuedConnections)
{
    // Looking the type up by its name finds it only if it has been registered with the meta-type
    // system.
    const QMetaType type = QMetaType::fromName("SmtpClientError");
    ASSERT_TRUE(type.isValid());
    EXPECT_TRUE(type.isEqualityComparable());
    EXPECT_TRUE(type.isOrdered());
    EXPECT_TRUE(type.hasRegisteredDebugStreamOperator());

    SignalOnlySmtpClient client;
    QList<QPair<QString, SmtpClientError>> received;
    // Within one thread the default connection would call the lambda directly; the queued one has
    // to copy the arguments and deliver them from the event loop.
    QObject::connect(
        &client, &SmtpClient::mailMessageSendingFinished, &client,
        [&received](const QString& tag, const SmtpClientError& error) { received.append({tag, error}); },
        Qt::QueuedConnection);
    client.finish(QStringLiteral("tag-1"), SmtpClientError::AuthError);
    // Still empty after the emit, which proves that delivery was queued; waitFor() then gives it
    // time to arrive.
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(test_support::waitFor([&received] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first().first, QStringLiteral("tag-1"));
    EXPECT_EQ(received.first().second, SmtpClientError(SmtpClientError::AuthError));
}
