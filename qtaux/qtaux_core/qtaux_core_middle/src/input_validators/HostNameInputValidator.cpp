/*
 * Runs the base length check on the raw text, then builds a lower-cased copy while collecting a
 * message for each fault; one message is enough to refuse the text.
 */
#include "HostNameInputValidator.h"

#include "InputValidatorMessages.h"

#include <QStringList>

HostNameInputValidator::HostNameInputValidator(QObject* parent)
    : AbstractInputValidator(1, 253, parent)
{
}

InputValidationResult HostNameInputValidator::validate(const QString& text) const
{
    const InputValidationResult base = AbstractInputValidator::validate(text);
    if (!base.isValid())
        return base;

    using Id = InputValidatorMessages::Id;
    QString normalized;
    normalized.reserve(text.size());
    QStringList messages;
    QChar previous;
    bool hasPrevious = false;
    for (const QChar original : text) {
        const QChar c = original.toLower();
        if (c.isLetter() || c.isDigit() || c == u'-' || c == u':') {
            normalized.append(c);
        } else if (c == u'.') {
            // A repeated dot is reported and dropped, so "a..b" is refused but handed back as
            // "a.b".
            if (hasPrevious && previous == u'.')
                messages.append(InputValidatorMessages::text(Id::HostNameConsecutiveDots));
            else
                normalized.append(c);
        } else {
            messages.append(InputValidatorMessages::text(Id::HostNameRefusedCharacter));
        }
        previous = c;
        hasPrevious = true;
    }
    // The ends are tested on the copy, where "..a" has become ".a".
    if (normalized.startsWith(u'.'))
        messages.append(InputValidatorMessages::text(Id::HostNameLeadingDot));
    if (normalized.endsWith(u'.'))
        messages.append(InputValidatorMessages::text(Id::HostNameTrailingDot));

    // Only the earliest message is shown: "..a" reports the consecutive dots, not the leading one.
    return {messages.isEmpty(), normalized, messages.isEmpty() ? QString() : messages.first(),
            refusalColorName()};
}
