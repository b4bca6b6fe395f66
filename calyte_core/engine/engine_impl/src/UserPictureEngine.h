/*
 * Puts user-specific names on the generic, owner-keyed picture interface: the user id is passed on
 * as the owner id and the calls are forwarded without checks of their own. The thumbnail lookup
 * has no generic counterpart here and is left to the implementing class.
 */
#pragma once

#include "EngineEvent.h"
#include "PictureEngine.h"
#include "UserPicture.h"
#include "UserPictureProperties.h"

#include <QObject>

// User pictures and their thumbnails.
class UserPictureEngine : public QObject, public PictureEngine<UserPicture, UserPictureProperties>
{
    Q_OBJECT

public:
    explicit UserPictureEngine(QObject* parent)
        : QObject(parent)
    {
    }

    void createOrUpdateUserPicture(qint64 userId, const QByteArray& imageData, const UserPictureProperties& properties)
    {
        createOrUpdate(userId, imageData, properties);
    }
    void createOrUpdateUserPicture(const UserPicture& userPicture) { createOrUpdate(userPicture); }
    void deleteUserPictureByUserId(qint64 userId) { deleteByOwnerId(userId); }
    UserPicture findUserPictureByUserId(qint64 userId) const { return findByOwnerId(userId); }
    virtual QByteArray findUserThumbnailByUserId(qint64 userId) const = 0;
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) const
    {
        return checksumByOwnerIds(userIds);
    }
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) const
    {
        return lastModifiedUtcMillisByOwnerId(userId);
    }
    qint64 userPictureCount() const { return count(); }

signals:
    // Declared in this class because moc does not support class templates, so PictureEngine could
    // not declare a signal itself.
    void engineEvent(const EngineEvent& event);
};
