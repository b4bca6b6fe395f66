/*
 * Carries out the account commands of the parsed command line through the user engine: writing an
 * administrator account and replacing a user's password. Both take the same user name and password
 * from the arguments and put the password through the strict validator before anything is written.
 * Creation comes before the password change, so with both flags set the change looks the name up
 * after the account was handled.
 */
#include "CommandLineArgsHandler.h"

#include "CalyteUserNameInputValidator.h"
#include "Engine.h"
#include "PasswordInputValidator.h"
#include "User.h"
#include "UserProperties.h"

#include <QDateTime>
#include <QDebug>

CommandLineArgsHandler::CommandLineArgsHandler(const CommandLineArgs& args)
    : m_args(args)
{
}

bool CommandLineArgsHandler::executeCommands(Engine* engine) const
{
    if (m_args.createAdmin() && !executeCreateAdminCommand(engine))
        return false;
    if (m_args.changePassword() && !executeUpdateUserPasswordCommand(engine))
        return false;
    return true;
}

bool CommandLineArgsHandler::executeCreateAdminCommand(Engine* engine) const
{
    UserEngine* userEngine = engine->userEngine();
    // Looked up before any validation, so a repeated start with an unchanged command line succeeds
    // without writing. An account that is no admin, is not active or has another password falls
    // through to the name validator.
    const User existing = userEngine->findUserByUserName(m_args.userName());
    if (!existing.isNull() && existing.isAdmin() && existing.status() == UserStatus::Active
        && User::verifyPassword(m_args.password(), existing.passwordHash())) {
        qInfo() << QStringLiteral("Admin account already exists with this password. Username: ") + m_args.userName();
        return true;
    }

    const QString failure = QStringLiteral("Failed to create user with admin rights. ");
    const InputValidationResult userNameResult = CalyteUserNameInputValidator(engine, nullptr).validate(m_args.userName());
    if (!userNameResult.isValid()) {
        qCritical() << failure + userNameResult.message();
        return false;
    }
    const InputValidationResult passwordResult =
        PasswordInputValidator(PasswordInputValidator::Strict).validate(m_args.password());
    if (!passwordResult.isValid()) {
        qCritical() << failure + passwordResult.message();
        return false;
    }

    UserProperties properties;
    properties.setNickname(QStringLiteral("Administrator ") + m_args.userName());
    // One clock reading serves as creation and modification time, so both are equal in a new
    // account.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    userEngine->createUser(User(userEngine->nextUserId(), m_args.userName(), User::passwordHash(m_args.password()),
                                UserStatus::Active, true, properties, now, now));
    qInfo() << QStringLiteral("Admin account created. Username: ") + m_args.userName();
    return true;
}

bool CommandLineArgsHandler::executeUpdateUserPasswordCommand(Engine* engine) const
{
    // Checked before the lookup, so a refused password is reported even when the user does not
    // exist.
    const InputValidationResult passwordResult =
        PasswordInputValidator(PasswordInputValidator::Strict).validate(m_args.password());
    if (!passwordResult.isValid()) {
        qCritical() << QStringLiteral("Failed to update user password. ") + passwordResult.message();
        return false;
    }

    UserEngine* userEngine = engine->userEngine();
    const User user = userEngine->findUserByUserName(m_args.userName());
    if (user.isNull()) {
        qCritical() << QStringLiteral("User with username: ") + m_args.userName() + QStringLiteral(" not found.");
        return false;
    }
    // The user is written back whole: everything but the password hash and the modification time
    // is carried over from the account found.
    userEngine->updateUser(User(user.userId(), user.userName(), User::passwordHash(m_args.password()), user.status(),
                                user.isAdmin(), user.properties(), user.createdUtcMillis(),
                                QDateTime::currentMSecsSinceEpoch()));
    qInfo() << QStringLiteral("Successfully updated password of user: ") + m_args.userName();
    return true;
}
