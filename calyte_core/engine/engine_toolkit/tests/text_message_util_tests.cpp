#include "EngineTestSupport.h"
#include "TextMessageUtil.h"

#include <gtest/gtest.h>

using engine_test::EngineTest;

namespace {

class TextMessageUtilTest : public EngineTest
{
protected:
    void SetUp() override
    {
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
        EXPECT_EQ(util.convertUserTagsToUserNames(c.text, nullptr, nullptr), c.result) << c.text.toStdString();
    }
}
