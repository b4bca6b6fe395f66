#pragma once

#include "FlatSet.h"
#include "UserPicture.h"
#include "UserPictureProperties.h"

#include <QByteArray>
#include <QObject>

// User pictures and their thumbnails.
class UserPictureEngine : public QObject
{
    Q_OBJECT

public:
    explicit UserPictureEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual void createOrUpdateUserPicture(qint64 userId,
                                           const QByteArray& imageData,
                                           const UserPictureProperties& properties) = 0;
    virtual void createOrUpdateUserPicture(const UserPicture& userPicture) = 0;
    virtual void deleteUserPictureByUserId(qint64 userId) = 0;
    virtual UserPicture findUserPictureByUserId(qint64 userId) const = 0;
    virtual QByteArray findUserThumbnailByUserId(qint64 userId) const = 0;
    virtual QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) const = 0;
    virtual qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) const = 0;
    virtual qint64 userPictureCount() const = 0;
};
