#pragma once

#include "Tr.h"

// The user-facing texts of the input validators, each in every language of Tr.
class InputValidatorMessages
{
public:
    enum class Id {
        TooShort,
        TooLong,
        BaseRequirements,
        InvalidEmailAddress,
        HostNameRefusedCharacter,
        HostNameConsecutiveDots,
        HostNameLeadingDot,
        HostNameTrailingDot,
        PasswordRefusedCharacter,
        PasswordStrengthLabel,
        PasswordRequirements,
        PortRefusedCharacter,
        PortOutOfRange,
        UserNameRefusedCharacter,
        UserNameRequirements,
    };

    static const Tr& tr(Id id);
    // The text in the display language.
    static QString text(Id id) { return tr(id).text(); }
};
