/*
 * Pins down how message text becomes readable plain text: user tags turn into names from storage,
 * markup is reduced to blanks and text, and long input is bounded twice. Before rendering, the
 * text is cut to a convertible prefix; afterwards the body is cut to 256 units, and user tags are
 * replaced last. The conversion observer is static state shared by every TextMessageUtil, so the
 * test that sets it also puts the previous one back.
 */
#include "EngineTestSupport.h"
#include "TextMessage.h"
#include "TextMessageUtil.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine_test::EngineTest;

namespace {

class TextMessageUtilTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since storage() is used right after it. Users 5 and 7
        // exist; the cases with id 9 rely on its absence.
        EngineTest::SetUp();
        for (const auto& [userId, userName] : {std::pair<qint64, const char*>{5, "robin"}, {7, "kim"}})
            storage()->userDao()->insertOrReplaceUser(User(userId, QString::fromLatin1(userName),
                                                           QStringLiteral("hash"), UserStatus::Active, false,
                                                           UserProperties(), 10, 20));
    }
};

}  // namespace

TEST_F(TextMessageUtilTest, UserTagsBecomeUserNames)
{
    struct Case
    {
        QString text;
        QString result;
        QList<int> positions;
        QList<qint64> userIds;
    };
    // Read from the left, each @@ becomes one @, and a tag needs an @ that is left over: in
    // @@@user#5 the first two give @ and the third starts the tag, so the name begins at index 2
    // of @@robin. Positions point to the name after its @, in the result and not in the input. Ids
    // are listed once and in ascending order; an unknown user adds neither a position nor an id. A
    // number beyond the range of qint64 leaves the tag unchanged.
    const QList<Case> cases = {
        {QStringLiteral("@user#5"), QStringLiteral("@robin"), {1}, {5}},
        {QStringLiteral("@@user#5"), QStringLiteral("@user#5"), {}, {}},
        {QStringLiteral("@@@user#5"), QStringLiteral("@@robin"), {2}, {5}},
        {QStringLiteral("@@@@user#5"), QStringLiteral("@@user#5"), {}, {}},
        {QStringLiteral("hi @user#9!"), QStringLiteral("hi @unknown9!"), {}, {}},
        {QStringLiteral("@user#009"), QStringLiteral("@unknown009"), {}, {}},
        {QStringLiteral("@user#007"), QStringLiteral("@kim"), {1}, {7}},
        {QStringLiteral("@user#5 and @user#5"), QStringLiteral("@robin and @robin"), {1, 12}, {5}},
        {QStringLiteral("@user#7, @user#5"), QStringLiteral("@kim, @robin"), {1, 7}, {5, 7}},
        {QStringLiteral("@user#12345678901234567890"), QStringLiteral("@user#12345678901234567890"), {}, {}},
        {QStringLiteral("a@@b @@ c@"), QStringLiteral("a@b @ c@"), {}, {}},
        {QStringLiteral("@@x @user#5 @@@"), QStringLiteral("@x @robin @@"), {4}, {5}},
        {QStringLiteral("@user#5x@user#"), QStringLiteral("@robinx@user#"), {1}, {5}},
        // Positions count UTF-16 units: the emoji takes two.
        {QString::fromUtf8("\xF0\x9F\x98\x80 @user#5"), QString::fromUtf8("\xF0\x9F\x98\x80 @robin"), {4}, {5}},
        {QString(), QString(), {}, {}},
    };
    const TextMessageUtil util(engine());
    for (const Case& c : cases) {
        QList<int> positions;
        QList<qint64> userIds;
        EXPECT_EQ(util.convertUserTagsToUserNames(c.text, &positions, &userIds), c.result) << c.text.toStdString();
        EXPECT_EQ(positions, c.positions) << c.text.toStdString();
        EXPECT_EQ(userIds, c.userIds) << c.text.toStdString();
        // Both output lists are optional; the resulting text must be the same without them.
        EXPECT_EQ(util.convertUserTagsToUserNames(c.text, nullptr, nullptr), c.result) << c.text.toStdString();
    }
}

namespace {

TextMessage messageWith(const TextMarkupType& markupType, const QString& text)
{
    return TextMessage(1, 5, 2, 0, TextMessageType::Regular, markupType, text, TextMessageProperties(), 0, 0);
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

}  // namespace

TEST_F(TextMessageUtilTest, PlainTextBodyByMarkupType)
{
    const QString long300 = QString(300, 'x');
    // The limit is 256 units and the blank left by a markup tag counts: the opening italic tag
    // gives one, leaving room for 255 of the 300 letters. 255 letters plus the emoji make 257
    // units, so the cut drops the whole emoji. 249 letters plus the seven units of @user#5 make
    // exactly 256, so the tag survives the cut and the body ends up with 255 units.
    const struct
    {
        TextMarkupType markupType;
        QString text;
        QString body;
    } cases[] = {
        // Each tag leaves a blank; nothing is trimmed and entities stay.
        {TextMarkupType::TextHtml, "<p>Hello <b>you</b></p>", " Hello you "},
        {TextMarkupType::TextHtml, "a &amp;\n\tb", "a &amp; b"},
        {TextMarkupType::TextMarkdown, "Hello **you**", " Hello you "},
        // Only blanks left: the raw text.
        {TextMarkupType::TextHtml, "<p></p><br>", "<p></p><br>"},
        {TextMarkupType::TextMarkdown, "---", "---"},
        {TextMarkupType::TextMarkdown, "   ", "   "},
        {TextMarkupType::TextMarkdown, "", ""},
        {TextMarkupType::TextPlain, "<b>x</b>", "<b>x</b>"},
        {TextMarkupType::TextCode, "**x**", "**x**"},
        {TextMarkupType::TextLatex, "$x$", "$x$"},
        {TextMarkupType::TextPlain, long300, long300.left(256)},
        {TextMarkupType::TextHtml, "<i>" + long300 + "</i>", " " + long300.left(255)},
        // A pair at the cut goes whole or not at all.
        {TextMarkupType::TextPlain, QString(255, 'x') + kEmoji, QString(255, 'x')},
        {TextMarkupType::TextPlain, QString(254, 'x') + kEmoji + "y", QString(254, 'x') + kEmoji},
        // Tags become names after the cut: the body may grow past 256, a cut tag stays as it is.
        {TextMarkupType::TextPlain, QString(249, 'x') + "@user#5", QString(249, 'x') + "@robin"},
        {TextMarkupType::TextPlain, QString(252, 'x') + "@user#5", QString(252, 'x') + "@use"},
        {TextMarkupType::TextPlain, "@user#7" + QString(249, 'x') + "z", "@kim" + QString(249, 'x')},
    };
    const TextMessageUtil util(engine());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(util.plainTextBody(messageWith(c.markupType, c.text)), c.body);
    }
}

TEST_F(TextMessageUtilTest, ConversionReadsABoundedPrefixOfTheText)
{
    const int max = TextMessageUtil::kMaxConvertedUnits;
    // One line is 8 times 8 units plus the line end, 65 in all.
    const QString line = QString("www.a.b ").repeated(8) + "\n";
    // A text within the limit comes back whole, line ends included. A longer one is cut before the
    // last line end inside the limit, or at the limit when there is none, one unit earlier where a
    // surrogate pair would be split. With max - 1 letters, a line end and a y, the text is one
    // unit too long and its line end is the last unit inside.
    const struct
    {
        const char* name;
        QString text;
        QString prefix;
    } cases[] = {
        {"short text", "a\nb", "a\nb"},
        {"exactly the limit", QString(max, 'x'), QString(max, 'x')},
        {"line end inside", QString(100, 'x') + "\n" + QString(max, 'y'), QString(100, 'x')},
        {"line end as the last unit inside", QString(max - 1, 'x') + "\n" + "y", QString(max - 1, 'x')},
        {"no line end", QString(max + 5, 'x'), QString(max, 'x')},
        {"a pair at the limit", QString(max - 1, 'x') + kEmoji, QString(max - 1, 'x')},
        {"a pair before the limit", QString(max - 2, 'x') + kEmoji + "y", QString(max - 2, 'x') + kEmoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMessageUtil::convertiblePrefix(c.text), c.prefix);
    }

    // A 400 KB Markdown message: the renderer gets its lines up to the limit, and the body is that
    // of the message's first lines.
    const QString markdown = line.repeated(400 * 1024 / int(line.size()) + 1);
    QStringList inputs;
    // The lambda refers to the local inputs, so the previous observer has to be back before inputs
    // goes out of scope. It is restored ahead of the first ASSERT, which could leave the test
    // early.
    const auto previous = TextMessageUtil::setConversionObserver([&](const QString& input) { inputs.append(input); });
    const TextMessageUtil util(engine());
    const QString body = util.plainTextBody(messageWith(TextMarkupType::TextMarkdown, markdown));
    // Twenty lines are 1300 units, more than a body holds, so both bodies must come out of the
    // same first lines.
    const QString bodyOfTheStart = util.plainTextBody(messageWith(TextMarkupType::TextMarkdown, line.repeated(20)));
    TextMessageUtil::setConversionObserver(previous);

    // One input for each of the two bodies; first() needs a non-empty list, hence ASSERT and not
    // EXPECT.
    ASSERT_EQ(inputs.size(), 2);
    const QString& input = inputs.first();
    EXPECT_LE(input.size(), max);
    // Less than one line of 65 units is given up in order to stop at a line end.
    EXPECT_GT(input.size(), max - line.size());
    EXPECT_TRUE(markdown.startsWith(input));
    EXPECT_EQ(markdown.at(input.size()), QLatin1Char('\n'));
    EXPECT_EQ(body.size(), TextMessageUtil::kMaxPlainBodyUnits);
    EXPECT_TRUE(body.startsWith(" www.a.b www.a.b ")) << body.toStdString();
    EXPECT_EQ(body, bodyOfTheStart);
}
