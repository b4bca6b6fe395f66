#pragma once

#include "UserNameInputValidator.h"

class Engine;

// The general user-name rules, and no name that another account already has (compared exactly,
// letter case included).
class CalyteUserNameInputValidator : public UserNameInputValidator
{
    Q_OBJECT

public:
    CalyteUserNameInputValidator(Engine* engine, QObject* parent);

    InputValidationResult validate(const QString& userName) const override;

private:
    Engine* m_engine;
};
