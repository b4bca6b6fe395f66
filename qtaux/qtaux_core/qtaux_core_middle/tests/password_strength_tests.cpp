/*
 * Checks how PasswordValidationMath rates a password and how PasswordStrength presents the rating.
 * The expected figures follow one model: a run of equal characters counts once, the character
 * classes present add their sizes to a pool, and the entropy is the collapsed length times log2 of
 * the pool. Other tests probe the boundaries between levels, characters outside the classes, and
 * lengths at which the pool's power exceeds a double. LogCapture shows which calls report a value
 * outside the scale.
 */
#include "LogCapture.h"
#include "PasswordValidationMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Text of the given length cycling through the characters, so no two neighbours are equal.
QString cycle(const QString& characters, int length)
{
    QString text;
    // The characters must not be empty, since the index is taken modulo their number, and a single
    // one would collapse to one run. With "aB0" and length 5 the text is "aB0aB".
    for (int i = 0; i < length; ++i)
        text.append(characters.at(i % characters.size()));
    return text;
}

}  // namespace

TEST(PasswordStrengthTest, Levels)
{
    struct Level
    {
        PasswordStrength::Value value;
        QString name;
        QString displayName;
        QString colorName;
    };
    const Level levels[] = {
        {PasswordStrength::Unacceptable, "Unacceptable", "Unacceptably weak", "#ff0000"},
        {PasswordStrength::VeryWeak, "VeryWeak", "Very weak", "#ff8000"},
        {PasswordStrength::Weak, "Weak", "Weak", "#ffb000"},
        {PasswordStrength::Reasonable, "Reasonable", "Moderate", "#d8d800"},
        {PasswordStrength::Strong, "Strong", "Strong", "#a8f000"},
        {PasswordStrength::VeryStrong, "VeryStrong", "Very strong", "#00e000"},
    };
    test_support::LogCapture log;
    int index = 0;
    for (const Level& level : levels) {
        // The table is in scale order, so 0 to 5 must give Unacceptable to VeryStrong.
        // LeastLengthOfEachLevel relies on these consecutive numbers when it adds to Weak.
        const PasswordStrength strength = PasswordStrength::fromInt(index);
        EXPECT_EQ(strength.value(), level.value);
        EXPECT_EQ(strength.name(), level.name);
        EXPECT_EQ(strength.displayName(), level.displayName);
        EXPECT_EQ(strength.colorName(), level.colorName);
        EXPECT_EQ(PasswordStrength::all().at(index), strength);
        ++index;
    }
    EXPECT_EQ(PasswordStrength::all().size(), 6);
    EXPECT_EQ(log.count(), 0);
}

TEST(PasswordStrengthTest, ValuesOutsideTheScale)
{
    // The nearest values on either side of the range 0 to 5. Each falls back to the lowest level
    // and logs one critical message.
    for (int value : {6, -1}) {
        test_support::LogCapture log;
        EXPECT_EQ(PasswordStrength::fromInt(value), PasswordStrength::Unacceptable);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Unexpected value: %1").arg(value)});
    }
    // Unlike fromInt, the constructor keeps 7 as it is. The capture starts after it, so the
    // messages counted below are those of the accessors.
    const PasswordStrength seven(PasswordStrength::Value(7));
    test_support::LogCapture log;
    EXPECT_EQ(seven.colorName(), QString());
    // colorName reports nothing, which has to be checked before displayName and name log a message
    // each.
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(seven.displayName(), "7");
    EXPECT_EQ(seven.name(), "7");
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({"Unexpected m_value: 7", "Unexpected m_value: 7"}));
}

TEST(PasswordStrengthTest, ClassStrings)
{
    EXPECT_EQ(PasswordValidationMath::AsciiDigits, "0123456789");
    EXPECT_EQ(PasswordValidationMath::AsciiUppercaseLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(PasswordValidationMath::AsciiLowercaseLetters, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(PasswordValidationMath::AsciiSpecialCharacters,
              "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
}

TEST(PasswordStrengthTest, EntropyAndStrength)
{
    struct Case
    {
        QString password;
        double entropy;
        PasswordStrength::Value strength;
    };
    // Twelve equal letters collapse to one: 1 * log2(26) = 4.70. "Abccdefg1!" collapses to 9
    // characters over a pool of 26 + 26 + 10 + 32 = 94, giving 9 * 6.5546 = 58.99. Six special
    // characters give 6 * log2(32) = 30, which is already Weak, while five give 25.
    const Case cases[] = {
        {QString(12, u'a'), 4.7004397, PasswordStrength::VeryWeak},
        {"abababababab", 56.4052766, PasswordStrength::Reasonable},
        {"135792", 19.9315686, PasswordStrength::VeryWeak},
        {"1357924680", 33.2192809, PasswordStrength::Weak},
        {"Abccdefg1!", 58.9912997, PasswordStrength::Reasonable},
        {"Aa1!Aa1!Aa1!", 78.6550662, PasswordStrength::VeryStrong},
        {"!@#$%^", 30.0, PasswordStrength::Weak},
        {"!@#$%", 25.0, PasswordStrength::VeryWeak},
        {"", 0.0, PasswordStrength::VeryWeak},
        {"aabbaabb", 4 * std::log2(26.0), PasswordStrength::VeryWeak},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_NEAR(PasswordValidationMath::passwordEntropy(c.password), c.entropy, 1e-6);
        EXPECT_EQ(PasswordValidationMath::passwordStrength(c.password), c.strength);
    }
}

TEST(PasswordStrengthTest, NoCountedClassGivesVeryWeak)
{
    // Blanks and non-ASCII characters add nothing to the pool.
    for (const QString& password : {QStringLiteral(" "), QStringLiteral("   "),
                                    QString::fromUtf8("\xc3\xa4\xc3\xb6")}) {
        // An empty pool gives log2(0), minus infinity, whatever the length. The empty password in
        // the table above gives 0 instead.
        EXPECT_EQ(PasswordValidationMath::passwordEntropy(password),
                  -std::numeric_limits<double>::infinity());
        EXPECT_EQ(PasswordValidationMath::passwordStrength(password), PasswordStrength::VeryWeak);
    }
    // Blanks still count towards the length: three characters, but a pool of only the 26 lowercase
    // letters.
    EXPECT_NEAR(PasswordValidationMath::passwordEntropy(QStringLiteral(" x ")),
                3 * std::log2(26.0), 1e-9);
}

// The least collapsed length of each level, per set of character classes used.
TEST(PasswordStrengthTest, LeastLengthOfEachLevel)
{
    struct Row
    {
        QString characters;
        int weak;
        int reasonable;
        int strong;
        int veryStrong;
    };
    // With 32 special characters at 5 bits each, lengths 6, 9, 12 and 15 give 30, 45, 60 and 75
    // bits. Digits need 10 characters for Weak, because 9 * 3.32 = 29.9 falls short.
    const Row rows[] = {
        {"0123456789", 10, 14, 19, 23},
        {"abcdefghijklmnopqrstuvwxyz", 7, 10, 13, 16},
        {"!\"#$%&'()*+,-./:;", 6, 9, 12, 15},
        {"aB", 6, 8, 11, 14},
        {"aB0", 6, 8, 11, 13},
        {"aB0!", 5, 7, 10, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.characters.toStdString());
        const int least[] = {row.weak, row.reasonable, row.strong, row.veryStrong};
        for (int i = 0; i < 4; ++i) {
            const PasswordStrength level = PasswordStrength::fromInt(PasswordStrength::Weak + i);
            EXPECT_EQ(PasswordValidationMath::passwordStrength(cycle(row.characters, least[i])),
                      level);
            // One character less must drop exactly one level, which pins the boundary from both
            // sides.
            EXPECT_EQ(PasswordValidationMath::passwordStrength(cycle(row.characters, least[i] - 1)),
                      PasswordStrength::fromInt(level.value() - 1));
        }
    }
}

TEST(PasswordStrengthTest, OverlongTextIsVeryStrong)
{
    // The power overflows a double here; the level must still come out sound.
    EXPECT_EQ(PasswordValidationMath::passwordStrength(cycle("aB0!", 400)),
              PasswordStrength::VeryStrong);
    EXPECT_EQ(PasswordValidationMath::passwordStrength(cycle("0123456789", 400)),
              PasswordStrength::VeryStrong);
}
