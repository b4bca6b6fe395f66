#include "EmailAddressInputValidator.h"

#include "InputValidatorMessages.h"

#include <QRegularExpression>

EmailAddressInputValidator::EmailAddressInputValidator(QObject* parent)
    : AbstractInputValidator(1, 253, parent)
{
}

InputValidationResult EmailAddressInputValidator::validate(const QString& text) const
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[0-9A-Za-z_+-]+(\.[0-9A-Za-z_+-]+)*@([0-9A-Za-z]+(-+[0-9A-Za-z]+)*\.)+[A-Za-z]{2,}$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // "$" also matches before a final line feed; an address is only valid as the whole text,
    // since it ends up in mail headers and SMTP commands.
    const bool isValid = match.hasMatch() && match.capturedLength() == text.size();
    return {isValid, text,
            isValid ? QString()
                    : InputValidatorMessages::text(InputValidatorMessages::Id::InvalidEmailAddress),
            refusalColorName()};
}
