#pragma once

#include "PasswordStrength.h"

#include <QString>

// Estimates how strong a password is from its length and the character classes it uses.
class PasswordValidationMath
{
public:
    static const QString AsciiDigits;
    static const QString AsciiUppercaseLetters;
    static const QString AsciiLowercaseLetters;
    static const QString AsciiSpecialCharacters;

    // Bits of entropy, after runs of one repeated character were collapsed to one.
    static double passwordEntropy(const QString& password);
    // Never Unacceptable: the weakest level it gives is VeryWeak.
    static PasswordStrength passwordStrength(const QString& password);
};
