/*
 * Abstract contract for storing and looking up accounts, by id, user name, email address or room.
 * Writes return nothing, so a caller learns of a refusal by other means than a result. Storage is
 * left to the implementing class.
 */
#pragma once

#include "FlatSet.h"
#include "User.h"
#include "UserSet.h"

#include <QObject>

// User accounts.
class UserEngine : public QObject
{
    Q_OBJECT

public:
    // A non-null parent owns the engine and deletes it in its own destructor.
    explicit UserEngine(QObject* parent)
        : QObject(parent)
    {
    }

    virtual qint64 nextUserId() = 0;
    virtual void createUser(const User& user) = 0;
    virtual void updateUser(const User& user) = 0;
    virtual void deleteUserByUserId(qint64 userId) = 0;
    virtual UserSet allUsers() const = 0;
    virtual User findUserByUserId(qint64 userId) const = 0;
    virtual User findUserByUserName(const QString& userName) const = 0;
    virtual User findUserByEmailAddress(const QString& emailAddress) const = 0;
    virtual UserSet usersByUserIds(const FlatSet<qint64>& userIds) const = 0;
    virtual UserSet usersByRoomId(qint64 roomId) const = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) const = 0;
    virtual FlatSet<qint64> usersToNotifyAboutUserEvent(qint64 userId) const = 0;
};
