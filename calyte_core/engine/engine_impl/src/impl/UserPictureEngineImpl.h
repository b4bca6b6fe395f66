#pragma once

#include "EngineEvent.h"
#include "UserPictureEngine.h"

#include <QHash>

class Engine;
class Storage;

namespace engine_impl {

// User pictures, and their 64 by 64 JPEG thumbnails kept in memory until the picture changes.
class UserPictureEngineImpl final : public UserPictureEngine
{
    Q_OBJECT

public:
    UserPictureEngineImpl(Storage* storage, Engine* engine);

    void createOrUpdateUserPicture(qint64 userId,
                                   const QByteArray& imageData,
                                   const UserPictureProperties& properties) override;
    void createOrUpdateUserPicture(const UserPicture& userPicture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture findUserPictureByUserId(qint64 userId) const override;
    QByteArray findUserThumbnailByUserId(qint64 userId) const override;
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) const override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) const override;
    qint64 userPictureCount() const override;

    static constexpr int kThumbnailSide = 64;

signals:
    void engineEvent(const EngineEvent& event);

private:
    bool userExists(qint64 userId) const;
    static QByteArray makeThumbnail(const QByteArray& imageData);

    Storage* m_storage;
    Engine* m_engine;
    // User id to thumbnail bytes; empty bytes for a user without a usable picture.
    mutable QHash<qint64, QByteArray> m_thumbnails;
};

}  // namespace engine_impl
