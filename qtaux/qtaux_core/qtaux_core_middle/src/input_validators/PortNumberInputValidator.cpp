/*
 * Checks the length, gathers the digits and tests their value; either a refused character or a
 * value out of range makes the text invalid.
 */
#include "PortNumberInputValidator.h"

#include "InputValidatorMessages.h"

#include <QStringList>

PortNumberInputValidator::PortNumberInputValidator(QObject* parent)
    : AbstractInputValidator(1, 5, parent)
{
}

InputValidationResult PortNumberInputValidator::validate(const QString& text) const
{
    const InputValidationResult base = AbstractInputValidator::validate(text);
    if (!base.isValid())
        return base;

    using Id = InputValidatorMessages::Id;
    QString digits;
    QStringList messages;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits.append(c);
        } else {
            const QString message = InputValidatorMessages::text(Id::PortRefusedCharacter);
            // Several refused characters add this message only once.
            if (!messages.contains(message))
                messages.append(message);
        }
    }
    bool ok = false;
    const int port = digits.toInt(&ok, 10);
    // Letters alone leave no digits, so the conversion fails and adds this message second; the
    // refused character is still the one reported.
    if (!ok || port < 1 || port > 65535)
        messages.append(InputValidatorMessages::text(Id::PortOutOfRange));

    return {messages.isEmpty(), digits, messages.isEmpty() ? QString() : messages.first(),
            refusalColorName()};
}
