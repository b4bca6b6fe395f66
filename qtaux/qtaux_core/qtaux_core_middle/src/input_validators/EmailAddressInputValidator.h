#pragma once

#include "AbstractInputValidator.h"

// Accepts an e-mail address of dotted local-part runs and a domain of letter/digit labels
// ending in a label of at least two letters. The length bounds only appear in requirements().
class EmailAddressInputValidator : public AbstractInputValidator
{
    Q_OBJECT

public:
    explicit EmailAddressInputValidator(QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
};
