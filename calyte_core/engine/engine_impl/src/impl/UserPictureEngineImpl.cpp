#include "UserPictureEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

UserPictureEngineImpl::UserPictureEngineImpl(Storage* storage, Engine* engine)
    : UserPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserPictureEngineImpl::createOrUpdateUserPicture(qint64, const QByteArray&, const UserPictureProperties&)
{
    qCritical() << "Not built yet";
}

void UserPictureEngineImpl::createOrUpdateUserPicture(const UserPicture&)
{
    qCritical() << "Not built yet";
}

void UserPictureEngineImpl::deleteUserPictureByUserId(qint64)
{
    qCritical() << "Not built yet";
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QByteArray UserPictureEngineImpl::findUserThumbnailByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

QByteArray UserPictureEngineImpl::usersPicturesChecksumByUsersIds(const FlatSet<qint64>&) const
{
    qCritical() << "Not built yet";
    return {};
}

qint64 UserPictureEngineImpl::userPictureLastModifiedUtcMillisByUserId(qint64) const
{
    qCritical() << "Not built yet";
    return -1;
}

qint64 UserPictureEngineImpl::userPictureCount() const
{
    qCritical() << "Not built yet";
    return 0;
}

}  // namespace engine_impl
