/*
 * Creates the accounts through the engine, numbering repeated base names with
 * m_baseUserNameCounts. prepare() makes the administrator before the first slice, and each
 * createNextEntity() then turns the next template into a user and, if it has one, a picture. The
 * created count in m_stats decides when to stop.
 */
#include "UserPopulator.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "InitialPasswords.h"
#include "TestDataFillerContext.h"
#include "User.h"
#include "UserPictureProperties.h"
#include "UserProperties.h"

#include <QDateTime>

namespace initial_data_filler_impl {

namespace {

const QString kAdminUserName = QStringLiteral("admin");

}  // namespace

UserPopulator::UserPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context, "### Creating users...", 0, true)
    , m_userTemplateSource(context)
    , m_adminPassword(InitialPasswords::fromEnvironment().admin())
{
}

void UserPopulator::prepare()
{
    // Set before the first createUser(), which already counts into it.
    m_stats = Stats(QStringLiteral("users"), m_context->config().totalNumberOfUsers());
    createUser(UserTemplate(kAdminUserName, QStringLiteral("Admin"), QString()));
}

bool UserPopulator::createNextEntity()
{
    // The administrator is included in the count: with a total of 5, four accounts come from
    // templates.
    if (m_stats.createdCount() >= m_context->config().totalNumberOfUsers())
        return false;
    createUser(m_userTemplateSource.next());
    return true;
}

void UserPopulator::createUser(const UserTemplate& userTemplate)
{
    const QString& baseUserName = userTemplate.userName();
    // value() gives 0 for a base name not seen yet, so the first account keeps the plain name.
    const qint32 n = m_baseUserNameCounts.value(baseUserName);
    m_baseUserNameCounts.insert(baseUserName, n + 1);
    const QString userName = n > 0 ? baseUserName + QString::number(n) : baseUserName;
    const QString displayName =
        n > 0 ? userTemplate.displayName() + QLatin1Char(' ') + QString::number(n) : userTemplate.displayName();

    UserProperties properties;
    properties.setNickname(displayName);
    UserEngine* userEngine = m_context->server()->engine()->userEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 userId = userEngine->nextUserId();
    const bool isAdmin = baseUserName == kAdminUserName;
    // The password follows the base name, not the numbered one: "red1" logs in with "red".
    const QString password = isAdmin ? m_adminPassword : baseUserName;
    userEngine->createUser(
        User(userId, userName, User::passwordHash(password), UserStatus::Active, isAdmin, properties, now, now));

    // The picture is stored under the new user's ID, so the user is created first. The
    // administrator's template has no picture path and is skipped here.
    const QByteArray picture = userTemplate.userPictureData();
    if (!picture.isEmpty())
        m_context->server()->engine()->userPictureEngine()->createOrUpdateUserPicture(userId, picture,
                                                                                      UserPictureProperties());
    m_stats.onEntityCreated();
}

}  // namespace initial_data_filler_impl
