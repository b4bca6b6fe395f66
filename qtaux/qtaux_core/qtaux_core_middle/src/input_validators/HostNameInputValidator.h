#pragma once

#include "AbstractInputValidator.h"

// Accepts a host name or address of letters, digits, "-", ":" and single dots, and hands back
// the lower-cased text.
class HostNameInputValidator : public AbstractInputValidator
{
    Q_OBJECT

public:
    explicit HostNameInputValidator(QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
};
