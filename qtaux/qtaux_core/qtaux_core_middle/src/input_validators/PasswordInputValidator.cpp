/*
 * Applies the length bounds in both modes; strict mode then checks the characters and rates what
 * is left. The rating travels in the message and colour of a valid result, so callers must judge
 * by isValid() and not by an empty message.
 */
#include "PasswordInputValidator.h"

#include "InputValidatorMessages.h"
#include "PasswordValidationMath.h"

PasswordInputValidator::PasswordInputValidator(ValidationMode mode, QObject* parent)
    : AbstractInputValidator(1, 128, parent)
    , m_mode(mode)
{
}

InputValidationResult PasswordInputValidator::validate(const QString& text) const
{
    InputValidationResult base = AbstractInputValidator::validate(text);
    if (m_mode != Strict || !base.isValid())
        return base;

    using Id = InputValidatorMessages::Id;
    for (const QChar c : text) {
        // The range leaves out the space (32) and the delete character (127). The first character
        // outside it ends the check, before any strength is computed.
        if (c.unicode() < 33 || c.unicode() > 126)
            return {false, text, InputValidatorMessages::text(Id::PasswordRefusedCharacter),
                    refusalColorName()};
    }
    const PasswordStrength strength = PasswordValidationMath::passwordStrength(text);
    return {true, text,
            InputValidatorMessages::text(Id::PasswordStrengthLabel) + QStringLiteral(": ")
                + strength.displayName(),
            strength.colorName()};
}

QString PasswordInputValidator::requirements() const
{
    return InputValidatorMessages::text(InputValidatorMessages::Id::PasswordRequirements)
        .arg(m_minLength)
        .arg(m_maxLength);
}
