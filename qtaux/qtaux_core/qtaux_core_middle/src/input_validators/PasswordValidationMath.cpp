/*
 * Rates a password by the number of texts that could be formed with its length and character
 * classes. Repeats are collapsed first, the classes found add up to a pool, and the resulting bits
 * are divided into steps of 15 to give the level.
 */
#include "PasswordValidationMath.h"

#include <cmath>

namespace {

QString asciiSpecialCharacters()
{
    QString text;
    // Gives the 32 printable characters that are neither digits nor letters. The loop ends at 127,
    // which still fits a signed char.
    for (char c = 33; c <= 126; ++c) {
        const bool isDigit = c >= '0' && c <= '9';
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!isDigit && !isLetter)
            text.append(QLatin1Char(c));
    }
    return text;
}

bool containsAnyOf(const QString& text, const QString& characters)
{
    for (const QChar c : text) {
        if (characters.contains(c))
            return true;
    }
    return false;
}

}  // namespace

const QString PasswordValidationMath::AsciiDigits = QStringLiteral("0123456789");
const QString PasswordValidationMath::AsciiUppercaseLetters =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString PasswordValidationMath::AsciiLowercaseLetters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString PasswordValidationMath::AsciiSpecialCharacters = asciiSpecialCharacters();

double PasswordValidationMath::passwordEntropy(const QString& password)
{
    QString collapsed = password;
    qsizetype index = 0;
    while (index < collapsed.size() - 1) {
        // The index stays put after a removal, so "aaab" shrinks to "ab". An empty text skips the
        // loop because its size is signed.
        if (collapsed.at(index) == collapsed.at(index + 1))
            collapsed.remove(index, 1);
        else
            ++index;
    }

    // A class counts in full once a single character of it occurs.
    int pool = 0;
    if (containsAnyOf(collapsed, AsciiDigits))
        pool += int(AsciiDigits.size());
    if (containsAnyOf(collapsed, AsciiUppercaseLetters))
        pool += int(AsciiUppercaseLetters.size());
    if (containsAnyOf(collapsed, AsciiLowercaseLetters))
        pool += int(AsciiLowercaseLetters.size());
    if (containsAnyOf(collapsed, AsciiSpecialCharacters))
        pool += int(AsciiSpecialCharacters.size());

    const double combinations = std::pow(double(pool), double(collapsed.size()));
    // "Password1" collapses to 8 characters from a pool of 62, about 47.6 bits, which makes level
    // 3.
    return std::log(combinations) / 0.6931471805599453;
}

PasswordStrength PasswordValidationMath::passwordStrength(const QString& password)
{
    const double quotient = passwordEntropy(password) / 15.0;
    // Compare before converting: minus infinity (pool 0) and plus infinity (the power overflows
    // for very long texts) cannot be converted to an integer.
    int level = 1;
    if (quotient >= 5.0)
        level = 5;
    else if (quotient >= 1.0)
        level = int(quotient);
    return PasswordStrength::fromInt(level);
}
