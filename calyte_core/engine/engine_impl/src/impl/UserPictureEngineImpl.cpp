#include "UserPictureEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"
#include "UserEngine.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QImage>
#include <QImageReader>

namespace engine_impl {

UserPictureEngineImpl::UserPictureEngineImpl(Storage* storage, Engine* engine)
    : UserPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserPictureEngineImpl::createOrUpdateUserPicture(qint64 userId,
                                                      const QByteArray& imageData,
                                                      const UserPictureProperties& properties)
{
    m_thumbnails.remove(userId);
    if (!userExists(userId))
        return;
    const UserPicture stored = m_storage->userPictureDao()->findUserPictureByUserId(userId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    createOrUpdateUserPicture(
        UserPicture(userId, imageData, properties, stored.isNull() ? now : stored.createdUtcMillis(), now));
}

void UserPictureEngineImpl::createOrUpdateUserPicture(const UserPicture& userPicture)
{
    // Dropped before the checks: even a refused write makes the next request look again.
    m_thumbnails.remove(userPicture.userId());
    if (!userExists(userPicture.userId()))
        return;
    m_storage->userPictureDao()->insertOrReplaceUserPicture(userPicture);
    emit engineEvent(UserPictureChangedEngineEvent(userPicture.userId()));
}

void UserPictureEngineImpl::deleteUserPictureByUserId(qint64 userId)
{
    m_thumbnails.remove(userId);
    m_storage->userPictureDao()->deleteUserPictureByUserId(userId);
    emit engineEvent(UserPictureDeletedEngineEvent(userId));
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64 userId) const
{
    return m_storage->userPictureDao()->findUserPictureByUserId(userId);
}

QByteArray UserPictureEngineImpl::findUserThumbnailByUserId(qint64 userId) const
{
    const auto cached = m_thumbnails.constFind(userId);
    if (cached != m_thumbnails.constEnd())
        return cached.value();
    // Ids that no user has are not remembered: such a user may still be created.
    if (m_engine->userEngine()->findUserByUserId(userId).isNull())
        return QByteArray();
    const UserPicture picture = findUserPictureByUserId(userId);
    const QByteArray thumbnail = picture.isNull() ? QByteArray() : makeThumbnail(picture.imageData());
    m_thumbnails.insert(userId, thumbnail);
    return thumbnail;
}

QByteArray UserPictureEngineImpl::makeThumbnail(const QByteArray& imageData)
{
    // The reader's allocation limit stays on: the bytes come from a client, and a small file may
    // declare a huge image.
    QByteArray data = imageData;
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QByteArray();
    const QImage scaled =
        image.scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray thumbnail;
    QBuffer output(&thumbnail);
    output.open(QIODevice::WriteOnly);
    scaled.save(&output, "JPEG");
    return thumbnail;
}

QByteArray UserPictureEngineImpl::usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) const
{
    return m_storage->userPictureDao()->usersPicturesChecksumByUsersIds(userIds);
}

qint64 UserPictureEngineImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId) const
{
    return m_storage->userPictureDao()->userPictureLastModifiedUtcMillisByUserId(userId);
}

qint64 UserPictureEngineImpl::userPictureCount() const
{
    return m_storage->userPictureDao()->userPictureCount();
}

bool UserPictureEngineImpl::userExists(qint64 userId) const
{
    if (m_storage->userDao()->findUserByUserId(userId).isNull()) {
        qCritical() << EngineError::msgUserNotFoundByUserId(userId);
        return false;
    }
    return true;
}

}  // namespace engine_impl
