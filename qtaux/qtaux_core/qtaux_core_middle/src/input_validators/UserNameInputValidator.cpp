/*
 * Checks the length, then lower-cases the printable ASCII characters into a copy and drops the
 * others, each of which makes the name invalid.
 */
#include "UserNameInputValidator.h"

#include "InputValidatorMessages.h"

UserNameInputValidator::UserNameInputValidator(QObject* parent)
    : AbstractInputValidator(1, 128, parent)
{
}

InputValidationResult UserNameInputValidator::validate(const QString& text) const
{
    const InputValidationResult base = AbstractInputValidator::validate(text);
    if (!base.isValid())
        return base;

    QString normalized;
    normalized.reserve(text.size());
    QString message;
    for (const QChar c : text) {
        // The space (32) lies below the range and is refused.
        if (c.unicode() >= 33 && c.unicode() <= 126)
            normalized.append(c.toLower());
        else
            message = InputValidatorMessages::text(InputValidatorMessages::Id::UserNameRefusedCharacter);
    }
    // The message doubles as the verdict: it stays empty unless a character was refused.
    return {message.isEmpty(), normalized, message, refusalColorName()};
}

QString UserNameInputValidator::requirements() const
{
    return InputValidatorMessages::text(InputValidatorMessages::Id::UserNameRequirements)
        .arg(m_minLength)
        .arg(m_maxLength);
}
