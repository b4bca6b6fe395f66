#pragma once

#include "UserSessionSnapshotDao.h"

namespace storage_impl {

class DaoImplNeeds;

// Session ids are stored as their lower-case hexadecimal text.
class UserSessionSnapshotDaoImpl : public UserSessionSnapshotDao
{
public:
    // Creates USER_SESSION_SNAPSHOT.
    explicit UserSessionSnapshotDaoImpl(DaoImplNeeds* needs);

    QList<UserSessionSnapshot> allUserSessionSnapshots() const override;
    void insertUserSessionSnapshot(UserSessionSnapshot const& snapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(QByteArray const& userSessionId) override;
    void deleteAllUserSessionSnapshots() override;

private:
    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
