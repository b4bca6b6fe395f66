/*
 * Checks which text a Tr gives for the current display language, and that the language numbers
 * stay fixed. The display language is shared by the whole process, so the fixture sets it back to
 * English after each test.
 */
#include "TestUtil.h"
#include "Tr.h"

#include <gtest/gtest.h>

namespace {

// Restores the process-wide display language after a test changed it.
class TrTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too; the test of the default language relies on English being
    // set again.
    void TearDown() override { Tr::setDisplayLanguage(Tr::English); }
};

}  // namespace

TEST_F(TrTest, ResolvesDisplayLanguageWithEnglishFallback)
{
    struct Case
    {
        Tr::LanguageId display;
        QMap<Tr::LanguageId, QString> texts;
        QString expected;
    };
    // Only English serves as a fallback: Turkish with just a German text gives an empty result. An
    // empty text counts as missing, so an empty Turkish text beside an English "Hello" gives
    // "Hello".
    const QList<Case> cases = {
        {Tr::English, {{Tr::German, "Hallo"}, {Tr::English, "Hello"}}, "Hello"},
        {Tr::English, {{Tr::German, "Hallo"}}, ""},
        {Tr::English, {{Tr::German, "Hallo"}, {Tr::English, ""}}, ""},
        {Tr::English, {}, ""},
        {Tr::Turkish, {{Tr::Turkish, "Merhaba"}, {Tr::English, "Hello"}}, "Merhaba"},
        {Tr::Turkish, {{Tr::German, "Hallo"}, {Tr::English, "Hello"}}, "Hello"},
        {Tr::Turkish, {{Tr::Turkish, ""}, {Tr::English, "Hello"}}, "Hello"},
        {Tr::Turkish, {{Tr::German, "Hallo"}}, ""},
        {Tr::ChineseSimplified, {{Tr::ChineseSimplified, "zh"}, {Tr::English, "en"}}, "zh"},
    };
    for (const Case& c : cases) {
        Tr::setDisplayLanguage(c.display);
        EXPECT_EQ(Tr(c.texts).text(), c.expected);
    }
}

TEST_F(TrTest, LanguageNumbersAndDefaultDisplayLanguage)
{
    EXPECT_EQ(Tr::displayLanguage(), Tr::English);
    // The numbers go from 8 straight to 10; 9 is not checked.
    const QList<QPair<Tr::LanguageId, int>> numbers = {
        {Tr::German, 0},    {Tr::English, 1},  {Tr::Spanish, 2},   {Tr::French, 3},
        {Tr::Hungarian, 4}, {Tr::Romanian, 5}, {Tr::Russian, 6},   {Tr::Turkish, 7},
        {Tr::Ukrainian, 8}, {Tr::ChineseSimplified, 10},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(static_cast<int>(n.first), n.second);
    // The text stays valid as long as the Tr, also when the caller's map is gone.
    const Tr tr = [] {
        QMap<Tr::LanguageId, QString> texts{{Tr::LanguageId::English, "Must be at least %1 characters"}};
        return Tr(texts);
    }();
    EXPECT_EQ(tr.text().arg(8), "Must be at least 8 characters");
}
