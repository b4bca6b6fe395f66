/*
 * Holds the text code meant for signal handlers to the results of Qt and of the ordinary logger. A
 * SignalSafeBuffer writes into an array owned by the caller, SignalSafeText appends times and
 * quoted text to it, and LogEventUtil builds a whole line the same way. The tests follow that
 * order, from numbers and cutting up to complete lines. The quoting and line tests share one list
 * of message texts, and the lines need prepareSignalSafeLines to have run first.
 */
#include "LogCapture.h"
#include "LogEvent.h"
#include "LogEventUtil.h"
#include "SignalSafeBuffer.h"
#include "SignalSafeText.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

using application_logger_impl::LogEventUtil;
using application_logger_impl::SignalSafeText;

namespace {

// Copies by length, not up to a zero byte, so the result stays valid when the array is used again.
QByteArray bytesOf(const SignalSafeBuffer& buffer)
{
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

// The texts the safe code has to match, in every class of character the debug stream treats
// on its own: quotes and backslashes, the escapes it names, other control characters, text
// beyond ASCII that prints and that does not, within the first plane and beyond it.
const QStringList MessageTexts = {
    "plain",
    "two\nlines\r\nand\rmore",
    "quotes \"x\" and a \\ backslash",
    "escapes written out: \\n \\r\\n \\t \\\" \\\\n",
    "[pre]code[/pre] and [/[pre]pre]",
    "tab\tbell\x07" + QString(QChar(0x01)) + "del\x7f",
    QString::fromUtf8("Gr\u00fc\u00dfe \u2713 \U0001F600"),
    QString(QChar(0x85)) + QChar(0x200b) + QChar(0xe000) + QChar(0xfffd),
    QString::fromUcs4(U"\U000E0001\U0010FFFF x"),
    "",
};

}  // namespace

TEST(SignalSafeBufferTest, NumbersAndCutting)
{
    char data[64];
    struct Decimal { std::int64_t value; int digits; const char* text; };
    // The second number is a minimum count of digits without the sign: -7 with 3 gives "-007",
    // while 1234567 with 2 is not shortened. The smallest 64-bit value is included because its
    // magnitude does not fit in the signed type, so simple negation would overflow.
    const Decimal decimals[] = {
        {0, 1, "0"}, {7, 3, "007"}, {-7, 3, "-007"}, {1234567, 2, "1234567"},
        {std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::max(), 1, "9223372036854775807"}};
    for (const Decimal& d : decimals) {
        SignalSafeBuffer buffer(data, sizeof data);
        buffer.appendDecimal(d.value, d.digits);
        EXPECT_EQ(bytesOf(buffer), QByteArray(d.text));
    }
    // The width is a minimum here too: the 14 digits of the third value get two leading zeros, and
    // all bits set with width 1 still gives 16 digits.
    const std::pair<std::uint64_t, int> hexes[] = {{0, 8}, {0xab, 8}, {0x7f00001234abcdULL, 16}, {~0ULL, 1}};
    for (const auto& h : hexes) {
        SignalSafeBuffer buffer(data, sizeof data);
        buffer.appendHex(h.first, h.second);
        EXPECT_EQ(bytesOf(buffer), QByteArray::number(qulonglong(h.first), 16).rightJustified(h.second, '0'));
    }

    // Five bytes are allowed, so "defg" is cut to "de" and marked as such. Two more bytes let
    // writing go on from there: "fg" stays lost and "xy" follows. The array has to have that room
    // already, as its 64 bytes do here.
    SignalSafeBuffer small(data, 5);
    small.append("abc");
    EXPECT_FALSE(small.isCut());
    small.append("defg");
    EXPECT_TRUE(small.isCut());
    EXPECT_EQ(bytesOf(small), QByteArray("abcde"));
    small.addCapacity(2);
    small.append("xyz");
    EXPECT_EQ(bytesOf(small), QByteArray("abcdexy"));
}

TEST(SignalSafeTextTest, TimesAsQtFormatsThem)
{
    // Chosen around calendar edges: the leap day of 2000 and the day after it, the last second of
    // February 2100, which has no leap day, times before 1970, and the last second of the year
    // 9999.
    std::vector<qint64> seconds = {0,          1797480993,  951782400,  951868800,   4107542399LL,
                                   -1,         -86400 * 366, 253402300799LL, 1704067199, 1709164800};
    // The fixed seed gives the same seconds on each run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    for (int i = 0; i < 2000; ++i)
        seconds.push_back(qint64(random.bounded(quint64(7258118400ULL))));  // 1970 to 2200
    for (const qint64 second : seconds) {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(second, Qt::UTC);
        const SignalSafeText::UtcTime time = SignalSafeText::utcTime(second);
        char data[64];
        SignalSafeBuffer name(data, sizeof data);
        SignalSafeText::appendFileNameTime(&name, time);
        ASSERT_EQ(bytesOf(name), utc.toString("dd-MM-yyyy-hh-mm-ss").toUtf8()) << second;
        SignalSafeBuffer text(data, sizeof data);
        SignalSafeText::appendTextDate(&text, time);
        ASSERT_EQ(bytesOf(text), utc.toString(Qt::TextDate).toUtf8()) << second;
    }
}

TEST(SignalSafeTextTest, QuotedAsTheDebugStreamWritesAString)
{
    for (const QString& text : MessageTexts) {
        QString expected;
        // QDebug itself supplies the expected text, so the safe code is held to the Qt in use and
        // not to a copied table of escapes.
        QDebug(&expected) << text;
        expected.chop(1);  // the stream's separator
        const QByteArray utf8 = text.toUtf8();
        char data[1024];
        SignalSafeBuffer quoted(data, sizeof data);
        SignalSafeText::appendQuoted(&quoted, utf8.constData(), std::size_t(utf8.size()));
        EXPECT_EQ(bytesOf(quoted), expected.toUtf8()) << text.toStdString();
    }
}

// The line built from raw bytes equals the logger's line for the same Qt message, quoted or
// not: escapes undone, markers cut, the local time of the moment.
TEST(SignalSafeTextTest, LinesAsTheLoggerWritesThem)
{
    // Has to come before the first line is built. It runs in ordinary code, where calls that a
    // signal handler may not make are still allowed.
    LogEventUtil::prepareSignalSafeLines();
    const char* const functions[] = {"void a::B::c(int)", "static void CoreCrashReporter::onCrashReport(QByteArrayView)",
                                     "void [pre]f()", ""};
    const LogSeverity severities[] = {LogSeverity::Critical, LogSeverity::Debug};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int caseNumber = 0;
    for (const QString& text : MessageTexts) {
        for (const bool quoted : {false, true}) {
            // The counter cycles through the functions and severities. As it alternates with the
            // quoted flag, unquoted texts go with Critical and quoted ones with Debug.
            const char* function = functions[caseNumber % 4];
            const LogSeverity severity = severities[caseNumber % 2];
            // Steps of 1013 ms move both the seconds and the milliseconds from case to case.
            const qint64 timestamp = now + caseNumber * 1013;
            ++caseNumber;

            QString message = text;
            if (quoted) {
                test_support::LogCapture capture;
                // Sends the text through Qt's stream and captures what a message handler receives,
                // quotes and escapes included.
                qCritical() << text;
                ASSERT_EQ(capture.entries().size(), 1);
                message = capture.entries().first().message;
            }
            const QMessageLogContext context("f.cpp", 42, function, "default");
            // Used just for its message, with the escapes undone. It carries the current time and
            // the severity of QtCriticalMsg, so the event to compare is built anew with the chosen
            // ones.
            const LogEvent parsed = LogEventUtil::createLogEvent(QtCriticalMsg, context, message);
            const LogEvent event(severity, "default", "f.cpp", function, 42, 0, parsed.message(), timestamp);

            const QByteArray utf8 = text.toUtf8();
            static char data[4096];
            SignalSafeBuffer line(data, sizeof data);
            // Gets the original bytes and the quoted flag, not the captured message, and has to
            // arrive at the same line. The short function name is worked out beforehand and passed
            // in.
            LogEventUtil::appendSignalSafeLine(&line, timestamp, severity,
                                               LogEventUtil::shortFunctionName(function).toUtf8(), 42,
                                               utf8, quoted);
            EXPECT_EQ(bytesOf(line), event.toUtf8PlainText()) << text.toStdString() << " quoted " << quoted;
        }
    }
}
