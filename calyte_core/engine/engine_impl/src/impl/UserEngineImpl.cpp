#include "UserEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

UserEngineImpl::UserEngineImpl(Storage* storage, Engine* engine)
    : UserEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 UserEngineImpl::nextUserId()
{
    qCritical() << "Not built yet";
    return 0;
}

void UserEngineImpl::createUser(const User&)
{
    qCritical() << "Not built yet";
}

void UserEngineImpl::updateUser(const User&)
{
    qCritical() << "Not built yet";
}

void UserEngineImpl::deleteUserByUserId(qint64)
{
    qCritical() << "Not built yet";
}

UserSet UserEngineImpl::allUsers() const
{
    qCritical() << "Not built yet";
    return {};
}

User UserEngineImpl::findUserByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

User UserEngineImpl::findUserByUserName(const QString&) const
{
    qCritical() << "Not built yet";
    return {};
}

User UserEngineImpl::findUserByEmailAddress(const QString&) const
{
    qCritical() << "Not built yet";
    return {};
}

UserSet UserEngineImpl::usersByUserIds(const FlatSet<qint64>&) const
{
    qCritical() << "Not built yet";
    return {};
}

UserSet UserEngineImpl::usersByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

FlatSet<qint64> UserEngineImpl::userIdsByRoomId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

FlatSet<qint64> UserEngineImpl::usersToNotifyAboutUserEvent(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

}  // namespace engine_impl
