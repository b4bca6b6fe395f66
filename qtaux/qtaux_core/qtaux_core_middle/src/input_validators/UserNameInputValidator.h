#pragma once

#include "AbstractInputValidator.h"

// Accepts a user name of printable ASCII characters without blanks; hands back the name
// lower-cased. Validators that add checks of their own derive from it and call validate first.
class UserNameInputValidator : public AbstractInputValidator
{
    Q_OBJECT

public:
    explicit UserNameInputValidator(QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
    QString requirements() const override;
};
