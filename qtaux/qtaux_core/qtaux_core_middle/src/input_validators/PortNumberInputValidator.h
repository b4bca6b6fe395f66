#pragma once

#include "AbstractInputValidator.h"

// Accepts a port number 1 to 65535 written in decimal digits; hands back the digits read.
class PortNumberInputValidator : public AbstractInputValidator
{
    Q_OBJECT

public:
    explicit PortNumberInputValidator(QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
};
