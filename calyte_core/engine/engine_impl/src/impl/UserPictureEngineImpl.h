#pragma once

#include "PictureEngineImpl.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDao.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserPictureEngine.h"

#include <QHash>
#include <QString>

namespace engine_impl {

struct UserPictureKind
{
    using Interface = UserPictureEngine;
    using Dao = UserPictureDao;
    using ChangedEvent = UserPictureChangedEngineEvent;
    using DeletedEvent = UserPictureDeletedEngineEvent;

    static UserPictureDao* dao(Storage* storage);
    static bool ownerExists(Storage* storage, qint64 userId);
    static QString msgOwnerNotFound(qint64 userId);
};

// User pictures, and their 64 by 64 JPEG thumbnails kept in memory until the picture changes.
class UserPictureEngineImpl final : public PictureEngineImpl<UserPictureKind>
{
public:
    using PictureEngineImpl::PictureEngineImpl;

    QByteArray findUserThumbnailByUserId(qint64 userId) const override;

    static constexpr int kThumbnailSide = 64;

private:
    // Drops the thumbnail: even a refused write makes the next request look again.
    void beforeWrite(qint64 userId) override;
    static QByteArray makeThumbnail(const QByteArray& imageData);

    // User id to thumbnail bytes; empty bytes for a user without a usable picture.
    mutable QHash<qint64, QByteArray> m_thumbnails;
};

}  // namespace engine_impl
