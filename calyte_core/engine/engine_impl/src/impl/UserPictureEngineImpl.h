#pragma once

#include "EngineEvent.h"
#include "UserPictureEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Stand-in until the user picture engine is built: every operation logs at critical level and
// returns the empty value.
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

signals:
    void engineEvent(const EngineEvent& event);

private:
    [[maybe_unused]] Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
