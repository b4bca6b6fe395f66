/*
 * Checks the logger's value types and text conversions without writing a log file: severities,
 * configuration, events, the printed line and the filter. The path under test starts with a Qt
 * message and its context, which createLogEvent turns into a LogEvent; that event then becomes a
 * line of text or is matched against filter patterns. Both the line and the filter work on the
 * short function name, so its table is the base for the later ones. Expected results sit in tables
 * of input and output that a loop walks, and most loops stream the input so that a failure names
 * its case.
 */
#include "ApplicationLoggerConfig.h"
#include "LogCapture.h"
#include "LogEvent.h"
#include "LogEventFilter.h"
#include "LogEventUtil.h"
#include "LoggerTestEnvironment.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <ctime>

using application_logger_impl::LogEventFilter;
using application_logger_impl::LogEventUtil;

namespace {

// Category, file and version are fixed here, so a test passes just the fields its result depends
// on. The function comes first because it is the one argument without a default; the filter test
// gives nothing else.
LogEvent eventFor(const QString& function, const QString& message = QStringLiteral("m"),
                  qint64 timestamp = 0, int line = 1, LogSeverity severity = LogSeverity::Info)
{
    return LogEvent(severity, QStringLiteral("default"), QStringLiteral("f.cpp"), function, line,
                    2, message, timestamp);
}

}  // namespace

TEST(LogSeverityTest, NamesAndUnknownValue)
{
    // The names stand in the order of the numeric values, most severe first. A severity inserted
    // in the middle shifts the values after it and fails the loop below.
    const QStringList names{"Fatal", "Critical", "Warning", "Info", "Debug"};
    const QList<LogSeverity> all = LogSeverity::all();
    ASSERT_EQ(all.size(), names.size());
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(int(all[i].value()), i);
        EXPECT_EQ(all[i].name(), names[i]);
    }

    // The capture has to exist before name() is called, since a value outside the enumeration has
    // two effects: the number comes back as text, and a critical message is logged. The inner
    // quotes belong to the captured message.
    test_support::LogCapture capture;
    EXPECT_EQ(LogSeverity(LogSeverity::Value(7)).name(), QStringLiteral("7"));
    EXPECT_EQ(capture.messages(QtCriticalMsg), QStringList{"Unexpected m_value: \"7\""});
}

TEST(ApplicationLoggerConfigTest, ConstructionsAndClamps)
{
    // A default-constructed configuration has both outputs off and zero limits. The full
    // constructor cannot yield those zeros, because it raises 0 to 1048576 bytes and one file.
    const ApplicationLoggerConfig null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.writeToConsole());
    EXPECT_FALSE(null.writeToFile());
    EXPECT_EQ(null.maxSeverity(), LogSeverity::Critical);
    EXPECT_EQ(null.maxLogFileSize(), 0);
    EXPECT_EQ(null.maxLogFileCount(), 0);

    const ApplicationLoggerConfig def = ApplicationLoggerConfig::defaultConfiguration();
    EXPECT_FALSE(def.isNull());
    EXPECT_TRUE(def.writeToConsole());
    EXPECT_TRUE(def.writeToFile());
    EXPECT_EQ(def.maxSeverity(), LogSeverity::Debug);
    EXPECT_EQ(def.maxLogFileSize(), 1048576);
    EXPECT_EQ(def.maxLogFileCount(), 10);
    EXPECT_FALSE(def.filterEnabled());
    EXPECT_TRUE(def.filter().isEmpty());
    EXPECT_TRUE(def.logDir().isEmpty());

    struct Case { qint64 size; int count; qint64 expectedSize; int expectedCount; };
    // Sizes are held within 1048576 to 1073741824 and counts within 1 to 1024, each tried at its
    // bounds and just past the upper one. 5000000000 does not fit in 32 bits: cut to that width it
    // would be 705032704, which lies inside the range and would pass unclamped, so this case also
    // shows that the size stays 64 bits wide until it is clamped.
    const Case cases[] = {
        {0, 0, 1048576, 1},
        {-5, -5, 1048576, 1},
        {1048576, 1, 1048576, 1},
        {1048577, 2, 1048577, 2},
        {5000000000LL, 5000, 1073741824, 1024},
        {1073741824, 1024, 1073741824, 1024},
        {1073741825, 1025, 1073741824, 1024},
    };
    for (const Case& c : cases) {
        const ApplicationLoggerConfig config(false, false, LogSeverity::Info, c.size, c.count,
                                             false, QString(), QString());
        EXPECT_EQ(config.maxLogFileSize(), c.expectedSize) << c.size;
        EXPECT_EQ(config.maxLogFileCount(), c.expectedCount) << c.count;
    }
}

TEST(ApplicationLoggerConfigTest, EqualityComparesEveryFieldButNullFlag)
{
    // Passing -1 matches none of the comparisons and gives the base; 0 to 7 each change one
    // constructor argument. The two sizes and the two counts lie inside the clamped ranges. Values
    // below the minimum would be raised to the same limit and the difference would be lost.
    const auto make = [](int changed) {
        return ApplicationLoggerConfig(changed == 0, changed == 1,
                                       changed == 2 ? LogSeverity::Debug : LogSeverity::Info,
                                       changed == 3 ? 2000000 : 3000000, changed == 4 ? 3 : 4,
                                       changed == 5, changed == 6 ? "a*" : "",
                                       changed == 7 ? "dir" : "");
    };
    const ApplicationLoggerConfig base = make(-1);
    EXPECT_TRUE(base == make(-1));
    // Texts compare by content: a null text equals an empty one.
    EXPECT_TRUE(base == ApplicationLoggerConfig(false, false, LogSeverity::Info, 3000000, 4,
                                                false, QString(), QString()));
    for (int field = 0; field < 8; ++field)
        EXPECT_FALSE(base == make(field)) << field;
    // These two differ in outputs, severity and limits as well, so the result does not rest on the
    // null flag.
    EXPECT_FALSE(ApplicationLoggerConfig() == ApplicationLoggerConfig::defaultConfiguration());
}

TEST(LogEventUtilTest, ShortFunctionName)
{
    // The expected names follow from cutting at the last opening parenthesis, dropping a leading
    // "void " and a "__thiscall ", and keeping the last two parts between "::". With setConfig the
    // parts are "virtual void application_logger_impl", "ApplicationLoggerImpl" and "setConfig",
    // so the last two remain. Other return types stay when they fall inside those parts, as in
    // "int main". For the std::function argument the last parenthesis is the one inside the
    // template, which is why part of the argument list is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"virtual void application_logger_impl::ApplicationLoggerImpl::setConfig(const "
         "ApplicationLoggerConfig &)",
         "ApplicationLoggerImpl::setConfig"},
        {"static void CoreCrashReporter::onCrashReport(const QString &)",
         "static void CoreCrashReporter::onCrashReport"},
        {"static int ExecutionMonitor::execute(const std::function<void ()> &)",
         "execute(const std::function<void "},
        {"void __thiscall a::B::run(int)", "B::run"},
        {"int __thiscall X::y(void)", "int X::y"},
        {"void plain()", "plain"},
        {"int main(int, char **)", "int main"},
        {"voidish::f()", "voidish::f"},
        {"::f()", "f"},
        {"no_parenthesis", "no_parenthesis"},
        {"", ""},
        {"()", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogEventUtil::shortFunctionName(QString::fromUtf8(c.first)),
                  QString::fromUtf8(c.second))
            << c.first;
        // The test helper is held to the same table, so tests that take their expected names from
        // it agree with LogEventUtil.
        EXPECT_EQ(logger_tests::expectedShortName(c.first), QString::fromUtf8(c.second));
    }
}

TEST(LogEventUtilTest, CreateLogEventUndoesStreamEscapes)
{
    // Written-out \n, \r and \r\n each become one CR LF, so the pair has to be taken as a unit or
    // it would give two line breaks. A real line feed is left as it is. In the last case the first
    // backslash stays and the second one, with the n, is read as a line break.
    const std::pair<QString, QString> cases[] = {
        {"a\\nb", "a\r\nb"},
        {"a\\r\\nb", "a\r\nb"},
        {"a\\rb", "a\r\nb"},
        {"a\\tb", "a\tb"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"\"quoted\"", "\"quoted\""},
        {"real\nline feed", "real\nline feed"},
        {"\\\\n", "\\\r\n"},
    };
    const QMessageLogContext context("file.cpp", 12, "void a::b::c()", "cat");
    for (const auto& c : cases)
        EXPECT_EQ(LogEventUtil::createLogEvent(QtInfoMsg, context, c.first).message(), c.second)
            << c.first.toStdString();
}

TEST(LogEventUtilTest, CreateLogEventTakesContextAndSeverity)
{
    // Qt's numbers do not follow severity (QtInfoMsg is 4, QtDebugMsg is 0), so the types are
    // mapped one by one. An unknown type falls to Debug.
    const std::pair<QtMsgType, LogSeverity> types[] = {
        {QtDebugMsg, LogSeverity::Debug},     {QtInfoMsg, LogSeverity::Info},
        {QtWarningMsg, LogSeverity::Warning}, {QtCriticalMsg, LogSeverity::Critical},
        {QtFatalMsg, LogSeverity::Fatal},     {QtMsgType(7), LogSeverity::Debug},
    };
    QMessageLogContext context("file.cpp", 12, "void a::b::c()", "cat");
    context.version = 2;
    for (const auto& t : types) {
        // createLogEvent reads the clock itself, so its time is bracketed by one reading before
        // and one after. Both comparisons allow equality because all three can fall in the same
        // millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const LogEvent event = LogEventUtil::createLogEvent(t.first, context, "text");
        EXPECT_FALSE(event.isNull());
        EXPECT_EQ(event.severity(), t.second) << int(t.first);
        EXPECT_EQ(event.category(), QStringLiteral("cat"));
        EXPECT_EQ(event.file(), QStringLiteral("file.cpp"));
        EXPECT_EQ(event.function(), QStringLiteral("void a::b::c()"));
        EXPECT_EQ(event.line(), 12);
        EXPECT_EQ(event.version(), 2);
        EXPECT_GE(event.timestamp(), before);
        EXPECT_LE(event.timestamp(), QDateTime::currentMSecsSinceEpoch());
    }
    // A default context holds null pointers for category, file and function; they have to come out
    // as empty texts.
    const LogEvent empty = LogEventUtil::createLogEvent(QtInfoMsg, QMessageLogContext(), "x");
    EXPECT_TRUE(empty.category().isEmpty());
    EXPECT_TRUE(empty.file().isEmpty());
    EXPECT_TRUE(empty.function().isEmpty());
    EXPECT_TRUE(LogEvent().isNull());
    EXPECT_EQ(LogEvent().severity(), LogSeverity::Fatal);
}

TEST(LogEventUtilTest, LineFormat)
{
    // 2026-12-17 04:16:33.123 UTC, shown in local time.
    const qint64 timestamp = 1797480993123LL;
    const auto localTime = [](qint64 millis) {
        // Rounds down for times before 1970 too. For -1 the result is -((1 + 999) / 1000) = -1
        // second, and the remainder is -1 + 1000 = 999 ms. Plain division would give second 0 and
        // -1 ms.
        const qint64 floorSeconds = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
        const std::time_t seconds = std::time_t(floorSeconds);
        std::tm local{};
        localtime_r(&seconds, &local);
        // The expected time comes from the C library, so it does not depend on the conversion
        // under test.
        return QString::asprintf("%02d:%02d:%02d:%03d", local.tm_hour, local.tm_min, local.tm_sec,
                                 int(millis - floorSeconds * 1000));
    };

    struct Case { const char* function; int line; LogSeverity severity; const char* message; QString expected;
                  qint64 timestamp; };
    // The expected text starts after the time, with its leading space. Markers are dropped from
    // message and function alike, paired or not. Adding 61877 ms to the base gives 04:17:35.000
    // UTC, which checks a new minute and the zero padding of the milliseconds.
    const Case cases[] = {
        {"void a::B::c(int)", 42, LogSeverity::Warning, "hello", " WARNING B::c:42 - hello", timestamp},
        {"", 0, LogSeverity::Info, "msg", " INFO :0 - msg", timestamp},
        {"void f()", 7, LogSeverity::Debug, "[pre]code[/pre] and [pre]more", " DEBUG f:7 - code and more", timestamp},
        {"void [pre]f()", 1, LogSeverity::Fatal, "x", " FATAL f:1 - x", timestamp},
        {"void f()", 3, LogSeverity::Critical, "\"quoted\"", " CRITICAL f:3 - \"quoted\"", timestamp},
        // Lines of other seconds, of a function seen before, and text beyond ASCII.
        {"void a::B::c(int)", 43, LogSeverity::Info, "again", " INFO B::c:43 - again", timestamp + 61877},
        {"void a::B::d(int)", 5, LogSeverity::Info, "Gr\u00fc\u00dfe \u2713", " INFO B::d:5 - Gr\u00fc\u00dfe \u2713",
         timestamp + 1},
        {"void g()", 9, LogSeverity::Debug, "early", " DEBUG g:9 - early", -1},
    };
    for (const Case& c : cases) {
        const LogEvent event = eventFor(QString::fromUtf8(c.function), QString::fromUtf8(c.message),
                                        c.timestamp, c.line, c.severity);
        const QString expected = localTime(c.timestamp) + c.expected;
        EXPECT_EQ(LogEventUtil::toPlainText(event), expected);
        EXPECT_EQ(event.toUtf8PlainText(), expected.toUtf8());
        // The copy is taken after the event has already given its UTF-8 line, and has to give the
        // same bytes.
        const LogEvent copy = event;
        EXPECT_EQ(copy.toUtf8PlainText(), event.toUtf8PlainText());
    }
}

TEST(LogEventFilterTest, Patterns)
{
    struct Case { const char* filter; const char* shortName; bool match; };
    // A pattern has to match from the start of the short name, with case respected, but need not
    // reach its end: "Application" matches and "setConfig" does not. Lines may end in LF, CR or
    // both and are trimmed; blank lines and those starting with # hold no pattern, and a filter
    // without patterns matches nothing. A backslash is an ordinary character, inside brackets too.
    const Case cases[] = {
        {"Application*", "ApplicationLoggerImpl::setConfig", true},
        {"setConfig", "ApplicationLoggerImpl::setConfig", false},
        {"*setConfig", "ApplicationLoggerImpl::setConfig", true},
        {"Application", "ApplicationLoggerImpl::setConfig", true},
        {"application*", "ApplicationLoggerImpl::setConfig", false},
        {"A?plication", "ApplicationLoggerImpl::setConfig", true},
        {"[AB]pp", "ApplicationLoggerImpl::setConfig", true},
        {"[BC]pp", "ApplicationLoggerImpl::setConfig", false},
        {"Foo\nBar*\r\nBaz", "BarImpl::x", true},
        {"Foo\rBaz\r\n", "Baz::y", true},
        {"  Foo  \n", "Foo::z", true},
        {"# Foo\n\n   \n# comment", "Foo::z", false},
        {"", "anything", false},
        {"a\\b", "a\\b::c", true},
        {"a\\b", "ab::c", false},
        {"[\\]x", "\\x::c", true},
    };
    for (const Case& c : cases) {
        const LogEventFilter filter(QString::fromUtf8(c.filter));
        // The parentheses turn the name into a signature. With two parts at most and no return
        // type, its short form is that same name.
        const LogEvent event = eventFor(QString::fromUtf8(c.shortName) + "()");
        EXPECT_EQ(filter.isMatch(event), c.match) << c.filter << " / " << c.shortName;
    }
}
