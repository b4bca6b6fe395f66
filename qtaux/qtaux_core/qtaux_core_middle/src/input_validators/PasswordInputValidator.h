#pragma once

#include "AbstractInputValidator.h"

// Checks a password. In strict mode (user accounts) only printable ASCII without blanks is
// accepted and an accepted password carries its strength as message and colour; the strength
// never refuses a password.
class PasswordInputValidator : public AbstractInputValidator
{
    Q_OBJECT

public:
    enum ValidationMode {
        LengthOnly = 0,
        Strict = 1,
    };

    explicit PasswordInputValidator(ValidationMode mode, QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
    QString requirements() const override;

    ValidationMode mode() const { return ValidationMode(m_mode); }

private:
    qint32 m_mode;
};
