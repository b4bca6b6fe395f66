/*
 * Checks how records print themselves and the text helpers behind that. A record's toString() cuts
 * its class name out of Q_FUNC_INFO, hands name, base text and labelled fields to ToStringHelper,
 * and returns the finished Name[label=value, ...] text. A subclass passes its base's text, whose
 * body then leads its own list. The remaining tests pin the rules for signatures, line breaks,
 * HTML and comma-joined numbers.
 */
#include "CsvUtil.h"
#include "LogCapture.h"
#include "StringUtil.h"
#include "TestUtil.h"
#include "ToStringHelper.h"

#include <gtest/gtest.h>

// Two records written the way every record of the server writes its toString().
class OuterRecord
{
public:
    bool m_isNull = false;
    QString m_host;
    QByteArray m_sessionId;

    QString toString() const
    {
        // Outside a namespace the signature has one "::", so nothing separates the return type
        // from the class, and the name comes out as "QString OuterRecord".
        ToStringHelper h(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), QString());
        h.append("m_isNull", m_isNull);
        h.append("m_host", m_host);
        h.append("m_sessionId.size()", QString::number(m_sessionId.size()));
        return h.toString();
    }
};

namespace some_module {

class BaseMessage
{
public:
    virtual ~BaseMessage() = default;
    bool m_isNull = false;
    qint32 m_requestId = 5;
    virtual QString toString() const
    {
        ToStringHelper h(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO), QString());
        h.append("m_isNull", m_isNull);
        h.append("m_requestId", QString::number(m_requestId));
        return h.toString();
    }
};

class DerivedMessage : public BaseMessage
{
public:
    qint64 m_roomId = 7;
    OuterRecord m_nested;
    QString toString() const override
    {
        // The qualified call below runs the base version on the same object; its body, without
        // name and brackets, becomes the first part of the list.
        ToStringHelper h(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO),
                         BaseMessage::toString());
        h.append("m_roomId", QString::number(m_roomId));
        h.append("m_nested.toString()", m_nested.toString());
        return h.toString();
    }
};

}  // namespace some_module

TEST(ToStringHelperTest, RecordConventionInsideAndOutsideNamespaces)
{
    OuterRecord outer;
    outer.m_host = "h";
    // These 16 bytes show up in the text as a size, because toString() appends m_sessionId.size()
    // rather than the content.
    outer.m_sessionId = QByteArray(16, 'x');
    EXPECT_EQ(outer.toString(), "QString OuterRecord[m_host=h, m_sessionId.size()=16]");
    // Once the leading null flag is true, the later append calls add nothing, so m_host vanishes
    // from the text.
    outer.m_isNull = true;
    EXPECT_EQ(outer.toString(), "QString OuterRecord[Null]");

    some_module::DerivedMessage message;
    EXPECT_EQ(message.toString(),
              "DerivedMessage[m_requestId=5, m_roomId=7, m_nested=QString OuterRecord[m_host=, "
              "m_sessionId.size()=0]]");
    // A null base is not a first labelled item, so the subclass still prints its fields.
    message.m_isNull = true;
    // The qualified name switches off virtual dispatch, so this checks the base text alone.
    EXPECT_EQ(message.BaseMessage::toString(), "BaseMessage[Null]");
    EXPECT_EQ(message.toString(),
              "DerivedMessage[Null, m_roomId=7, m_nested=QString OuterRecord[m_host=, "
              "m_sessionId.size()=0]]");
}

TEST(ToStringHelperTest, ValueForms)
{
    ToStringHelper h("C");
    h.append("bytes", QByteArray::fromHex("01ab"));
    h.append("empty", QByteArray());
    h.append("utf8", "gr\xc3\xbc\xc3\x9f");
    h.append("flag", false);
    h.append("size", QSize(640, 480));
    h.append("list", QList<qint64>{3, -1, 10});
    h.append("none", QList<qint64>{});
    // The duplicate 3 is dropped and the rest prints in ascending order, unlike the QList above,
    // which keeps the order given.
    h.append("set", FlatSet<qint64>{10, 3, 3});
    h.append<signed char>("statuses", FlatSet<signed char>{7, -2, 5});
    // An empty label prints the value bare, without an equals sign.
    h.append("", "bare");
    h.append("later", true);
    EXPECT_EQ(h.toString(), QString::fromUtf8("C[bytes=01ab, empty=, utf8=grüß, flag=false, "
                                              "size=QSize[640x480], list={3,-1,10}, none={}, "
                                              "set={3,10}, statuses={-2,5,7}, bare, later=true]"));
}

TEST(ToStringHelperTest, NullFlagOnlyCountsAsFirstItem)
{
    struct Case
    {
        QList<QPair<QString, QString>> items;
        QString expected;
    };
    // As first item, m_isNull or isNull() with "true" gives Null and silences what follows, while
    // m_isNull with "false" or "TRUE" is dropped; the match is case-sensitive. After another item,
    // even an unrelated one, m_isNull is an ordinary field. A label loses the ending ".toString()"
    // but keeps ".toString" without parentheses.
    const QList<Case> cases = {
        {{}, "C[]"},
        {{{"m_isNull", "true"}, {"a", "1"}}, "C[Null]"},
        {{{"isNull()", "true"}}, "C[Null]"},
        {{{"m_isNull", "false"}, {"a", "1"}}, "C[a=1]"},
        {{{"m_isNull", "TRUE"}}, "C[]"},
        {{{"a", "1"}, {"m_isNull", "true"}}, "C[a=1, m_isNull=true]"},
        {{{"a", "1"}, {"", ""}, {"b", "2"}}, "C[a=1, , b=2]"},
        {{{"m_x.toString()", "X[]"}, {"m_x.toString", "y"}}, "C[m_x=X[], m_x.toString=y]"},
    };
    for (const Case& c : cases) {
        ToStringHelper h("C");
        for (const auto& item : c.items)
            h.append(item.first, item.second);
        EXPECT_EQ(h.toString(), c.expected);
    }
    EXPECT_EQ(ToStringHelper(QString()).toString(), "[]");
}

TEST(ToStringHelperTest, ExtractToStringBody)
{
    // The body lies between the first [ and a ] that ends the text, so "A[b[c]]" gives "b[c]".
    // Text with no name before the bracket, or no closing bracket, comes back unchanged.
    const QList<QPair<QString, QString>> cases = {
        {"A[b[c]]", "b[c]"}, {"[x]", "[x]"}, {"A[x", "A[x"}, {"A[]", ""},
        {"Request[Null]", "Null"}, {"plain", "plain"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToStringHelper::extractToStringBody(c.first), c.second) << c.first.toStdString();
}

TEST(StringUtilTest, ClassNamesFromSignatures)
{
    struct Case
    {
        QString signature;
        QString shortName;
        QString fullName;
    };
    // The method name follows the last "::" before the parameter list, and the full name is
    // everything in front of it. The short name also drops the scopes before the class, but with
    // no earlier "::" the return type and specifiers remain.
    const QList<Case> cases = {
        {"QString Room::toString() const", "QString Room", "QString Room"},
        {"virtual QString client_server_protocol::Request::toString() const", "Request",
         "virtual QString client_server_protocol::Request"},
        {"virtual QString RoomCreatedEngineEvent::toString() const",
         "virtual QString RoomCreatedEngineEvent", "virtual QString RoomCreatedEngineEvent"},
        {"tcp_connection_impl::TcpSocketWorkerThread::TcpSocketWorkerThread()",
         "TcpSocketWorkerThread", "tcp_connection_impl::TcpSocketWorkerThread"},
        {"static EmailAddressVerificationDataPool *network_message_processor_impl::"
         "EmailAddressVerificationDataPool::instance(CalyteServer *)",
         "EmailAddressVerificationDataPool",
         "static EmailAddressVerificationDataPool *network_message_processor_impl::"
         "EmailAddressVerificationDataPool"},
        // Qualified parameter types are no scope parts.
        {"void ns::Foo::bar(const ns::X &, std::function<void (ns::Y)>) const", "Foo",
         "void ns::Foo"},
    };
    for (const Case& c : cases) {
        test_support::LogCapture log;
        EXPECT_EQ(StringUtil::shortClassNameFromFullMethodName(c.signature), c.shortName);
        EXPECT_EQ(StringUtil::fullClassNameFromFullMethodName(c.signature), c.fullName);
        EXPECT_EQ(log.count(), 0) << c.signature.toStdString();
    }
}

TEST(StringUtilTest, BadSignaturesLogAndGiveEmptyText)
{
    const QList<QPair<QString, QString>> cases = {
        {"", "fullMethodName is empty"},
        {"::toString", "Wrong fullMethodName: \"::toString\""},
        {"toString()", "Wrong fullMethodName: \"toString()\""},
        {"a::::", "Wrong fullMethodName: \"a::::\""},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        EXPECT_TRUE(StringUtil::shortClassNameFromFullMethodName(c.first).isEmpty());
        EXPECT_TRUE(StringUtil::fullClassNameFromFullMethodName(c.first).isEmpty());
        // Each of the two functions logs the same message once, hence the pair.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList({c.second, c.second}));
    }
}

TEST(StringUtilTest, SplitTextToLines)
{
    // "\r\n" counts as one break while "\n\r" counts as two, so "a\n\rb" has an empty line in the
    // middle. Text with n breaks gives n + 1 lines, and empty text still gives one.
    const QList<QPair<QString, QStringList>> cases = {
        {"a\r\nb\rc\n", {"a", "b", "c", ""}},
        {"", {""}},
        {"one", {"one"}},
        {"\n\r\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::splitTextToLines(c.first), c.second);
}

TEST(StringUtilTest, HtmlToPlainText)
{
    // A tag turns into a blank and each run of whitespace shrinks to one, without trimming at the
    // ends; two blanks followed by a tag therefore leave a single blank. Entities stay encoded.
    const QList<QPair<QString, QString>> cases = {
        {"<p>Hello  <b>you</b></p>", " Hello you "},
        {"a&amp;b\n\t c", "a&amp;b c"},
        {"<br/>", " "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::htmlToPlainText(c.first), c.second);
}

TEST(CsvUtilTest, JoinsInTheGivenBase)
{
    EXPECT_EQ(CsvUtil::toCsv(QList<qint64>{5, -2, 7}, 10), "5,-2,7");
    EXPECT_EQ(CsvUtil::toCsv(QList<qint64>{}, 10), "");
    EXPECT_EQ(CsvUtil::toCsv(QList<qint64>{INT64_MIN, INT64_MAX}, 10),
              "-9223372036854775808,9223372036854775807");
    // Negative values print as sign and magnitude, not as two's complement bits: -32768 in base 16
    // is "-8000".
    EXPECT_EQ(CsvUtil::toCsv(QList<qint16>{-32768, 255}, 16), "-8000,ff");
    // 8-bit values must print as numbers, not as characters.
    EXPECT_EQ(CsvUtil::toCsv(QList<qint8>{-128, 0, 127}, 10), "-128,0,127");
    // A bare braced list gives template deduction no element type, so it is named here.
    EXPECT_EQ(CsvUtil::toCsv<signed char>({-1, 2}, 10), "-1,2");
}
