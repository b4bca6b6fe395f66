#include "UserPictureEngineImpl.h"

#include "EngineError.h"
#include "Storage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace engine_impl {

UserPictureDao* UserPictureKind::dao(Storage* storage)
{
    return storage->userPictureDao();
}

bool UserPictureKind::ownerExists(Storage* storage, qint64 userId)
{
    return !storage->userDao()->findUserByUserId(userId).isNull();
}

QString UserPictureKind::msgOwnerNotFound(qint64 userId)
{
    return EngineError::msgUserNotFoundByUserId(userId);
}

void UserPictureEngineImpl::beforeWrite(qint64 userId)
{
    m_thumbnails.remove(userId);
}

QByteArray UserPictureEngineImpl::findUserThumbnailByUserId(qint64 userId) const
{
    const auto cached = m_thumbnails.constFind(userId);
    if (cached != m_thumbnails.constEnd())
        return cached.value();
    // Ids that no user has are not remembered: such a user may still be created.
    if (m_engine->userEngine()->findUserByUserId(userId).isNull())
        return QByteArray();
    const UserPicture picture = findByOwnerId(userId);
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

}  // namespace engine_impl
