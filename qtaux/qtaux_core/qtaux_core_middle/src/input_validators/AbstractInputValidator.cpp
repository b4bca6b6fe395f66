/*
 * Refuses texts outside the length bounds with a translated message that names the bound broken;
 * both bounds are themselves allowed.
 */
#include "AbstractInputValidator.h"

#include "InputValidatorMessages.h"

AbstractInputValidator::AbstractInputValidator(int minLength, int maxLength, QObject* parent)
    : QObject(parent)
    , m_minLength(minLength)
    , m_maxLength(maxLength)
{
}

InputValidationResult AbstractInputValidator::validate(const QString& text) const
{
    using Id = InputValidatorMessages::Id;
    if (text.size() < m_minLength)
        return {false, text, InputValidatorMessages::text(Id::TooShort).arg(m_minLength),
                refusalColorName()};
    if (text.size() > m_maxLength)
        return {false, text, InputValidatorMessages::text(Id::TooLong).arg(m_maxLength),
                refusalColorName()};
    // An accepted text still carries the refusal colour, but its message is empty.
    return {true, text, QString(), refusalColorName()};
}

QString AbstractInputValidator::requirements() const
{
    // The first arg() fills %1 with the minimum, the second fills %2 with the maximum, so their
    // order matters.
    return InputValidatorMessages::text(InputValidatorMessages::Id::BaseRequirements)
        .arg(m_minLength)
        .arg(m_maxLength);
}

const QString& AbstractInputValidator::refusalColorName()
{
    static const QString colorName = QStringLiteral("#ff0000");
    return colorName;
}
