/*
 * Compares the account-aware validator with the general one on an engine whose storage holds the
 * account "Alice". The taken name must be refused with its own message, and names that nobody has
 * must get the general answer.
 */
#include "CalyteUserNameInputValidator.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using engine_test::EngineTest;

TEST_F(EngineTest, UserNamesOfOtherAccountsAreTaken)
{
    // Written through the DAO before the validator exists; validate looks the name up through the
    // engine on each call.
    storage()->userDao()->insertOrReplaceUser(User(1, QStringLiteral("Alice"), QStringLiteral("hash"),
                                                   UserStatus::Active, false, UserProperties(), 10, 20));
    const CalyteUserNameInputValidator validator(engine(), nullptr);
    // The reference for the loop below, where both validators must agree in validity, text,
    // message and colour.
    const UserNameInputValidator general;

    const InputValidationResult taken = validator.validate(QStringLiteral("Alice"));
    EXPECT_FALSE(taken.isValid());
    EXPECT_EQ(taken.m_text, QStringLiteral("Alice"));
    EXPECT_EQ(taken.message(), QStringLiteral("The \"Alice\" username is already taken"));
    EXPECT_EQ(taken.m_colorName, QStringLiteral("#ff0000"));

    // The comparison is exact; the general rules answer unchanged.
    for (const QString& name : {QStringLiteral("alice"), QStringLiteral("bob"), QString(), QStringLiteral("a b")}) {
        const InputValidationResult expected = general.validate(name);
        const InputValidationResult result = validator.validate(name);
        EXPECT_EQ(result.isValid(), expected.isValid()) << name.toStdString();
        EXPECT_EQ(result.m_text, expected.m_text) << name.toStdString();
        EXPECT_EQ(result.message(), expected.message()) << name.toStdString();
        EXPECT_EQ(result.m_colorName, expected.m_colorName) << name.toStdString();
    }
    // The loop proves agreement alone; these two lines fix that one of its names is accepted and
    // another refused.
    EXPECT_TRUE(validator.validate(QStringLiteral("alice")).isValid());
    EXPECT_FALSE(validator.validate(QStringLiteral("a b")).isValid());
}
