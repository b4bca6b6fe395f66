/*
 * Checks the text composed for the SMTP DATA command: dates, encoded words, MIME structure,
 * dot-stuffing and the final period line. Small helpers are compared with literal strings. Whole
 * mails go through a Python script that plays the receiving server, undoes the stuffing, parses
 * the result and reports it as JSON for comparison with the original message. Date and boundary
 * are passed in as constants, so the output can be reproduced.
 */
#include "EmailKitUtils.h"
#include "MailContentComposer.h"
#include "TestUtil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using email_kit_impl::MailContentComposer;
using email_kit_impl::Utils;
using test_support::TempDir;

namespace {

// The receiving side of DATA and an independent MIME parser: removes the terminator and the
// dot-stuffing as a server does, parses the mail with Python's standard email package and prints
// what it found as JSON.
const char* const kParserScript = R"(
import email, email.policy, json, sys
raw = open(sys.argv[1], 'rb').read()
out = {'terminated': raw.endswith(b'\r\n.\r\n')}
lines = raw[:-3].split(b'\n')
out['endsEarly'] = any(line in (b'.', b'.\r') for line in lines)
data = b'\n'.join(line[1:] if line.startswith(b'.') else line for line in lines)
msg = email.message_from_bytes(data, policy=email.policy.default)
def addresses(name):
    return [{'name': a.display_name, 'address': a.addr_spec} for a in msg[name].addresses]
out['headers'] = list(msg.keys())
out['from'] = addresses('From')
out['to'] = addresses('To')
out['subject'] = str(msg['Subject'])
out['date'] = msg['Date'].datetime.isoformat()
out['contentType'] = msg.get_content_type()
out['defects'] = [type(d).__name__ for part in msg.walk() for d in part.defects]
out['parts'] = []
for part in msg.walk():
    if part.is_multipart():
        continue
    entry = {'contentType': part.get_content_type(), 'disposition': part.get_content_disposition(),
             'charset': part.get_content_charset(), 'fileName': part.get_filename(),
             'bytes': part.get_payload(decode=True).hex()}
    if part.get_content_maintype() == 'text' and part.get_content_disposition() != 'attachment':
        entry['text'] = part.get_content()
    out['parts'].append(entry)
print(json.dumps(out))
)";

// Hands the mail to Python through a file and returns its findings. A failed write, a timeout or
// unreadable output gives an empty object, so callers must check for that before looking at
// fields.
QJsonObject parsedByPython(const QByteArray& content, const TempDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("mail.eml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return QJsonObject();
    // Closing flushes the buffered bytes; without it the other process could read a shortened
    // mail.
    file.close();
    QProcess python;
    // The arguments go to the process as a list, with no shell to quote for. After -c the script
    // sees the path as sys.argv[1].
    python.start(QStringLiteral(CALYTE_PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(kParserScript), path});
    if (!python.waitForFinished(30000))
        return QJsonObject();
    const QByteArray errors = python.readAllStandardError();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_EQ(python.exitCode(), 0);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Uses the same keys as the script's addresses() function, so both arrays compare directly,
// including the order of the recipients.
QJsonArray addressesJson(const QList<EmailAddress>& addresses)
{
    QJsonArray array;
    for (const EmailAddress& a : addresses)
        array.append(QJsonObject{{"name", a.name()}, {"address", a.address()}});
    return array;
}

// The offset changes only the zone and not the clock reading: every result is Tuesday, 09:07:03
// local time. The single-digit day, hour, minute and second show which fields are padded.
QDateTime march5(int offsetSeconds)
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), QTimeZone(offsetSeconds));
}

// Has the form newBoundary() produces, 32 lower-case hex digits, but is constant so that tests can
// search for it.
QString boundary()
{
    return QStringLiteral("0123456789abcdef0123456789abcdef");
}

}  // namespace

TEST(MailContentTest, DatesInTheirOwnOffset)
{
    // The offsets are in seconds and must split into hours and minutes with one sign for both: -(3
    // * 3600 + 1800) is -12600 and gives -0330, while 20700 gives +0545.
    const QList<QPair<int, const char*>> cases{
        {3600, "Tue, 5 Mar 2024 09:07:03 +0100"},
        {0, "Tue, 5 Mar 2024 09:07:03 +0000"},
        {-(3 * 3600 + 1800), "Tue, 5 Mar 2024 09:07:03 -0330"},
        {5 * 3600 + 45 * 60, "Tue, 5 Mar 2024 09:07:03 +0545"},
        {14 * 3600, "Tue, 5 Mar 2024 09:07:03 +1400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Utils::toMailDateFormatString(march5(c.first)), QString::fromLatin1(c.second));
    }
    EXPECT_EQ(Utils::toMailDateFormatString(QDateTime(QDate(2023, 12, 24), QTime(23, 0), QTimeZone::utc())),
              QStringLiteral("Sun, 24 Dec 2023 23:00:00 +0000"));
}

TEST(MailContentTest, EveryTextIsOneEncodedWord)
{
    // An empty text still gives a complete encoded word. The backslash in the literal keeps two
    // question marks and the equals sign from forming a trigraph.
    EXPECT_EQ(Utils::toBase64EscapedString(QString()), QStringLiteral("=?UTF-8?B?\?="));
    EXPECT_EQ(Utils::toBase64EscapedString(QStringLiteral("Hi")), QStringLiteral("=?UTF-8?B?SGk=?="));
    // The text is converted to UTF-8 before Base64: U+00C4 becomes the bytes C3 84, which encode
    // to w4Q=.
    EXPECT_EQ(Utils::toBase64EscapedString(QStringLiteral("\u00c4")), QStringLiteral("=?UTF-8?B?w4Q=?="));
    const QString encodedLong = Utils::toBase64EscapedString(QString(300, QLatin1Char('x')));
    EXPECT_EQ(encodedLong.count(QStringLiteral("?=")), 1);
    // The frame takes 10 characters in front and 2 behind, and 300 bytes become 400 Base64
    // characters. Long text is thus neither split nor wrapped.
    EXPECT_EQ(encodedLong.size(), 12 + 400);
}

TEST(MailContentTest, ParsedByAnIndependentMimeParser)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());

    // Names with umlauts, no name at all, and quotes with a comma: unencoded, the last would be
    // read as a separator between two recipients.
    const QList<EmailAddress> recipients{EmailAddress(QStringLiteral("anna@example.org"), QStringLiteral("\u00c4nna \u00dcnger")),
                                         EmailAddress(QStringLiteral("bob@example.org"), QString()),
                                         EmailAddress(QStringLiteral("chen@example.org"), QStringLiteral("\u9648 \"quoted\", comma"))};
    const EmailAddress sender(QStringLiteral("noreply@example.org"), QStringLiteral("Zo\u00eb's Service"));
    // Holds the lines that matter for DATA: a lone period, which would end the mail early, and one
    // that already starts with two. The %1 shows that the body is not treated as a format string.
    const QString body = QStringLiteral("Line one\r\n.\r\n..two dots\r\nLast . line %1");

    EmailMessage plain(sender, recipients, QStringLiteral("Gr\u00fc\u00dfe \u2014 \u65e5\u672c\u8a9e \u2713"), body,
                       EmailMessage::PlainText);

    EmailMessage withAttachments(sender, recipients.mid(0, 1), QString(), QStringLiteral("<p>Hi</p>\r\n."),
                                 EmailMessage::Html);
    // All 256 byte values, including zero, CR, LF and those above 127, must survive the transfer
    // encoding of an attachment.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(static_cast<char>(i));
    withAttachments.addAttachment(EmailAttachment(allBytes, QStringLiteral("all.bin"), QString()));
    // A null attachment between two real ones must leave no part behind; the expected list below
    // goes straight from the first to the third.
    withAttachments.addAttachment(EmailAttachment());
    withAttachments.addAttachment(EmailAttachment(QByteArray(3000, 'z'), QStringLiteral("Stra\u00dfe.txt"),
                                                  QStringLiteral("text/plain")));

    // With nothing but a null attachment the mail is still multipart/mixed, though the body is its
    // only part.
    EmailMessage onlyNullAttachments(sender, recipients.mid(1, 1), QString(300, QChar(0x00e9)), body,
                                     EmailMessage::PlainText);
    onlyNullAttachments.addAttachment(EmailAttachment());

    struct Case
    {
        const char* name;
        // A reference, so the messages must be declared before the case list and outlive it.
        const EmailMessage& message;
        QString expectedContentType;
        // Content type and bytes of every non-multipart part, in order.
        QList<QPair<QString, QByteArray>> parts;
        QString expectedText;
    };
    // The plain mail gains a line break because the final period needs a line of its own, and that
    // break counts as content. In a multipart mail the break before the boundary belongs to the
    // delimiter, so the body comes back unchanged.
    const QList<Case> cases{
        {"plain text", plain, "text/plain", {{"text/plain", (body + "\r\n").toUtf8()}}, body + "\r\n"},
        {"html with attachments",
         withAttachments,
         "multipart/mixed",
         {{"text/html", "<p>Hi</p>\r\n."}, {"application/octet-stream", allBytes}, {"text/plain", QByteArray(3000, 'z')}},
         QStringLiteral("<p>Hi</p>\r\n.")},
        {"null attachments only", onlyNullAttachments, "multipart/mixed", {{"text/plain", body.toUtf8()}}, body},
    };
    const QStringList expectedHeaders{"From",         "To",           "Date", "Subject", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray content = MailContentComposer::compose(c.message, march5(3600), boundary());
        const QJsonObject parsed = parsedByPython(content, dir);
        ASSERT_FALSE(parsed.isEmpty());
        EXPECT_TRUE(parsed.value("terminated").toBool());
        // True if any line before the terminator is a lone period, which a server would take for
        // the end of the mail.
        EXPECT_FALSE(parsed.value("endsEarly").toBool());
        EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray());
        EXPECT_EQ(parsed.value("headers").toVariant().toStringList(), expectedHeaders);
        EXPECT_EQ(parsed.value("from").toArray(), addressesJson({c.message.sender()}));
        EXPECT_EQ(parsed.value("to").toArray(), addressesJson(c.message.recipients()));
        EXPECT_EQ(parsed.value("subject").toString(), c.message.subject());
        EXPECT_EQ(parsed.value("date").toString(), QStringLiteral("2024-03-05T09:07:03+01:00"));
        EXPECT_EQ(parsed.value("contentType").toString(), c.expectedContentType);

        const QJsonArray parts = parsed.value("parts").toArray();
        // Fatal, because the loop indexes both lists and the body check afterwards needs the first
        // part.
        ASSERT_EQ(parts.size(), c.parts.size());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject part = parts.at(i).toObject();
            EXPECT_EQ(part.value("contentType").toString(), c.parts.at(i).first);
            // The script sends the decoded content as hex, since JSON strings cannot carry
            // arbitrary bytes.
            EXPECT_EQ(QByteArray::fromHex(part.value("bytes").toString().toLatin1()), c.parts.at(i).second);
        }
        const QJsonObject bodyPart = parts.at(0).toObject();
        EXPECT_EQ(bodyPart.value("charset").toString(), QStringLiteral("utf-8"));
        EXPECT_EQ(bodyPart.value("text").toString(), c.expectedText);
    }

    // Part 0 is the body, shown inline, and attachments start at 1. The null attachment takes no
    // index, so the third one added is part 2.
    const QJsonArray attachmentParts =
        parsedByPython(MailContentComposer::compose(withAttachments, march5(0), boundary()), dir).value("parts").toArray();
    ASSERT_EQ(attachmentParts.size(), 3);
    EXPECT_EQ(attachmentParts.at(0).toObject().value("disposition").toString(), QStringLiteral("inline"));
    EXPECT_EQ(attachmentParts.at(1).toObject().value("disposition").toString(), QStringLiteral("attachment"));
    EXPECT_EQ(attachmentParts.at(1).toObject().value("fileName").toString(), QStringLiteral("all.bin"));
    EXPECT_EQ(attachmentParts.at(2).toObject().value("fileName").toString(), QStringLiteral("Stra\u00dfe.txt"));
}

TEST(MailContentTest, ExactTextOfASinglePartMail)
{
    // The encoding applies to the display name only: "S" becomes Uw==, whereas the non-ASCII
    // address stays as raw UTF-8 between the angle brackets.
    const EmailAddress sender(QStringLiteral("s\u00e9nder@\u00e9xample.org"), QStringLiteral("S"));
    const EmailMessage message(sender, {EmailAddress(QStringLiteral("a@example.org"), QString())}, QString(),
                               QStringLiteral(".start\r\nend"), EmailMessage::PlainText);
    // The body's leading period is doubled, and "end" gets a line break before the terminating
    // period line.
    EXPECT_EQ(MailContentComposer::compose(message, march5(0), boundary()),
              QStringLiteral("From: =?UTF-8?B?Uw==?= <s\u00e9nder@\u00e9xample.org>\r\n"
                             "To: =?UTF-8?B?\?= <a@example.org>\r\n"
                             "Date: Tue, 5 Mar 2024 09:07:03 +0000\r\n"
                             "Subject: =?UTF-8?B?\?=\r\n"
                             "MIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=UTF-8\r\n"
                             "Content-Transfer-Encoding: 8bit\r\n"
                             "\r\n"
                             "..start\r\n"
                             "end\r\n"
                             ".\r\n")
                  .toUtf8());
}

TEST(MailContentTest, OnlyHtmlIsSentAsHtml)
{
    // Values 2 and -1 are outside the enumeration and fall back to plain text, so an unknown type
    // restored from a backup still gives a valid mail.
    const QList<QPair<int, const char*>> cases{
        {0, "text/plain"}, {1, "text/html"}, {2, "text/plain"}, {-1, "text/plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const EmailMessage message(EmailAddress(), {}, QString(), QString(),
                                   static_cast<EmailMessage::ContentType>(c.first));
        const QByteArray content = MailContentComposer::compose(message, march5(0), boundary());
        EXPECT_TRUE(content.contains(QByteArray("Content-Type: ") + c.second + "; charset=UTF-8\r\n"));
        // A mail without attachments has a single part, so the boundary passed in must not show up
        // anywhere.
        EXPECT_FALSE(content.contains(boundary().toLatin1()));
    }
}

TEST(MailContentTest, NewBoundaryIsFreshLowerCaseHex)
{
    const QString first = MailContentComposer::newBoundary();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch()) << first.toStdString();
    // Two calls in a row must differ; a repeated value would make the boundary predictable from
    // mail to mail.
    EXPECT_NE(first, MailContentComposer::newBoundary());
}
