/*
 * Checks typed reads from a JSON text by a path such as a.b[2], from splitting the path to
 * converting the value. A failed read returns null or 0 and adds its message to the reader's error
 * list instead of throwing, so a caller can make several reads and look at the errors once at the
 * end. Since errors pile up, the table tests build a fresh reader for each case.
 */
#include "JsonPathSplitter.h"
#include "JsonReader.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

TEST(JsonPathSplitterTest, SplitsKeysAndIndexes)
{
    const QList<QPair<QString, QStringList>> cases = {
        {"a.b[2][0].c", {"a", "b", "2", "0", "c"}},
        {"[1].x", {"1", "x"}},
        {" a . b [ 3 ] ", {"a", "b", "3"}},
        {"", {}},
        {"   ", {}},
        {"_k9", {"_k9"}},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that a successful split clears the text.
        QString error = "stale";
        EXPECT_EQ(JsonPathSplitter::split(c.first, &error), c.second) << c.first.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
    EXPECT_FALSE(JsonPathSplitter::isValidJsonKey("1b"));
    EXPECT_FALSE(JsonPathSplitter::isValidJsonKey("a-b"));
    EXPECT_FALSE(JsonPathSplitter::isValidJsonKey(""));
    EXPECT_TRUE(JsonPathSplitter::isValidJsonKey("A_1"));
}

TEST(JsonReaderTest, ValueByPath)
{
    JsonReader reader(R"({"a":{"b":[10,20,30]}})");
    EXPECT_FALSE(reader.hasErrors());
    EXPECT_EQ(reader.valueByPath("a.b[1]").toInteger(), 20);
    EXPECT_EQ(reader.valueByPath("a.b.length").toInteger(), 3);
    // A missing last key gives undefined without an error; going on below it, as a.missing.c does,
    // is an error.
    EXPECT_TRUE(reader.valueByPath("a.missing").isUndefined());
    // An empty path stands for the root.
    EXPECT_TRUE(reader.valueByPath("").isObject());
    EXPECT_FALSE(reader.hasErrors());

    const QList<QPair<QString, QString>> failures = {
        {"a.b.length.x", "The \"length\" must be last part in path: "},
        {"a.b[3]", "Index out of bounds: "},
        {"a.b[-1]", "Positive integer expected: "},
        {"a.b[x]", "Positive integer expected: "},
        {"a.b.x", "Invalid index, integer expected: "},
        {"a.b[0].c", "Cannot traverse further: "},
        {"a.missing.c", "Cannot traverse further: "},
        {"a..b", "Empty path part encountered: "},
        {"a.[0]", "Empty path part before array index: "},
        {"a.1b", "Invalid JSON key encountered: "},
        {"a.b]", "Invalid path format, \"[\" expected: "},
    };
    for (const auto& f : failures) {
        JsonReader r(R"({"a":{"b":[10,20,30]}})");
        // A failed path gives null, unlike the undefined of a key that is just absent.
        EXPECT_TRUE(r.valueByPath(f.first).isNull()) << f.first.toStdString();
        EXPECT_EQ(r.errors().errors(), QStringList{f.second + f.first});
    }
}

TEST(JsonReaderTest, DocumentRoots)
{
    EXPECT_FALSE(JsonReader("[1,2]").hasErrors());
    EXPECT_EQ(JsonReader("[1,2]").valueByPath("[1]").toInteger(), 2);
    EXPECT_FALSE(JsonReader("{}").hasErrors());

    // The parse error takes the first place in the list and the reader stays usable. Its wording
    // comes from the parser, so the test just requires some text.
    JsonReader broken("{");
    ASSERT_EQ(broken.errors().errors().size(), 1);
    EXPECT_FALSE(broken.errors().errors().first().isEmpty());
    broken.readString("a", JsonReader::NotBlank);
    // One failed read leaves two messages: the path cannot be followed, and then the value counts
    // as absent.
    EXPECT_EQ(broken.errors().errors().mid(1),
              QStringList({"Cannot traverse further: a", "The \"a\" is required"}));
}

TEST(JsonReaderTest, ReadString)
{
    const QByteArray json = R"({"s":" x ","blank":"  ","empty":"","n":null,"t":true,"d":2.5,
                                "big":1234567,"arr":[1],"obj":{}})";
    struct Case
    {
        QString path;
        // A plain int, so that the unknown mode 7 can be passed.
        int mode;
        QString expected;  // a null text where the read fails
        QStringList errors;
    };
    // NotBlank trims and rejects blank text, Required takes whatever text is there, and Optional
    // also accepts a missing key. Numbers turn into text with six significant digits, so 1234567
    // reads as 1.23457e+06.
    const QList<Case> cases = {
        {"s", JsonReader::NotBlank, "x", {}},
        {"s", JsonReader::Required, " x ", {}},
        {"s", JsonReader::Optional, " x ", {}},
        {"blank", JsonReader::NotBlank, QString(), {"The \"blank\" cannot be blank"}},
        {"blank", JsonReader::Required, "  ", {}},
        {"empty", JsonReader::NotBlank, QString(), {"The \"empty\" cannot be blank"}},
        {"empty", JsonReader::Required, "", {}},
        {"missing", JsonReader::NotBlank, QString(), {"The \"missing\" is required"}},
        {"missing", JsonReader::Required, QString(), {"The \"missing\" is required"}},
        {"missing", JsonReader::Optional, QString(), {}},
        {"n", JsonReader::Required, QString(), {"The \"n\" is required"}},
        {"t", JsonReader::NotBlank, "true", {}},
        {"d", JsonReader::Optional, "2.5", {}},
        {"big", JsonReader::NotBlank, "1.23457e+06", {}},
        {"s", 7, QString(), {"Unhandled StringReadMode: 7"}},
        {"arr", JsonReader::Optional, QString(), {"Unexpected QJsonValue::Type: 4"}},
        {"obj", JsonReader::NotBlank, QString(), {"Unexpected QJsonValue::Type: 5"}},
    };
    for (const Case& c : cases) {
        test_support::LogCapture log;
        JsonReader reader(json);
        const QString text = reader.readString(c.path, c.mode);
        EXPECT_EQ(text, c.expected) << c.path.toStdString();
        // QString treats null and empty as equal, so the comparison above cannot tell a failed
        // read from an empty text.
        EXPECT_EQ(text.isNull(), c.expected.isNull()) << c.path.toStdString();
        EXPECT_EQ(reader.errors().errors(), c.errors) << c.path.toStdString();
        // Only the type error goes to the log as well.
        const bool typeError = c.path == "arr" || c.path == "obj";
        // The quotes around the message come from QDebug, which quotes a QString.
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  typeError ? QStringList{"\"" + c.errors.first() + "\""} : QStringList());
    }
}

TEST(JsonReaderTest, ReadInt64)
{
    const QByteArray json = R"({"n":3599,"s":" 42 ","abc":"abc","big":1234567,
        "max":9223372036854775807,"min":-9223372036854775808,"over":9223372036854775808,
        "frac":1.5,"whole":3.0,"exp":1e18,"neg":-12345678901,"t":true,"blank":" "})";
    struct Case
    {
        QString path;
        qint64 expected;
        QStringList errors;
    };
    // Text is trimmed and parsed, and a double counts if it has no fraction: 3.0 gives 3, 1.5
    // fails. The value of "over" is one above INT64_MAX, so it is kept as a double and refused.
    // Failure yields 0, which the error list alone tells from a real 0.
    const QList<Case> cases = {
        {"n", 3599, {}},
        {"s", 42, {}},
        {"big", 1234567, {}},
        {"max", INT64_MAX, {}},
        {"min", INT64_MIN, {}},
        {"whole", 3, {}},
        {"exp", 1000000000000000000, {}},
        {"neg", -12345678901, {}},
        {"abc", 0, {"Cannot parse qint64: \"abc\""}},
        {"frac", 0, {"Cannot parse qint64: \"1.5\""}},
        {"over", 0, {"Cannot parse qint64: \"9.22337e+18\""}},
        {"t", 0, {"Cannot parse qint64: \"true\""}},
        {"blank", 0, {"The \"blank\" cannot be blank"}},
        {"missing", 0, {"The \"missing\" is required"}},
    };
    for (const Case& c : cases) {
        JsonReader reader(json);
        EXPECT_EQ(reader.readInt64(c.path), c.expected) << c.path.toStdString();
        EXPECT_EQ(reader.errors().errors(), c.errors) << c.path.toStdString();
    }
}

TEST(JsonReaderTest, ErrorsAccumulateAndPrint)
{
    JsonReader reader(R"({"expires_in":3599,"access_token":"  tok "})");
    EXPECT_EQ(reader.errors().toString(), "JsonReaderErrors[]");
    EXPECT_EQ(reader.readInt64("expires_in"), 3599);
    EXPECT_EQ(reader.readString("access_token", JsonReader::NotBlank), "tok");
    EXPECT_FALSE(reader.hasErrors());
    reader.readString("a", JsonReader::Required);
    // Adds two of the three messages, as b is missing.
    reader.readInt64("b[0]");
    EXPECT_TRUE(reader.hasErrors());
    EXPECT_EQ(reader.errors().toString(),
              "JsonReaderErrors[The \"a\" is required; Cannot traverse further: b[0]; "
              "The \"b[0]\" is required]");
}
