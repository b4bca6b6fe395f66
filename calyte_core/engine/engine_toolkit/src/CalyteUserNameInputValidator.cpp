/*
 * Runs the general user-name rules first and asks the engine for an account of that name when they
 * accept it.
 */
#include "CalyteUserNameInputValidator.h"

#include "Engine.h"

CalyteUserNameInputValidator::CalyteUserNameInputValidator(Engine* engine, QObject* parent)
    : UserNameInputValidator(parent)
    , m_engine(engine)
{
}

InputValidationResult CalyteUserNameInputValidator::validate(const QString& userName) const
{
    const InputValidationResult result = UserNameInputValidator::validate(userName);
    if (!result.isValid())
        return result;
    // A name the general rules refuse has already returned, with their message and without a
    // lookup.
    if (!m_engine->userEngine()->findUserByUserName(userName).isNull())
        return {false, userName, QStringLiteral("The \"%1\" username is already taken").arg(userName),
                refusalColorName()};
    return result;
}
