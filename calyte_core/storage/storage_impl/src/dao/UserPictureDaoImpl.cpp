#include "UserPictureDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"

namespace storage_impl {

namespace {

const char kInsertPicture[] =
    "INSERT OR REPLACE INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
const char kDeletePicture[] = "DELETE FROM USER_PICTURE WHERE USER_ID = ?";
const char kFindPicture[] = "SELECT * FROM USER_PICTURE WHERE USER_ID = ?";
const char kLastModified[] = "SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?";
const char kCount[] = "SELECT COUNT (*) FROM USER_PICTURE";
const char kChecksumBeforeIds[] = "SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN (";
const char kChecksumAfterIds[] = ") ORDER BY USER_ID ASC";

const PictureTableTexts kTexts{kInsertPicture, kDeletePicture, kFindPicture, kLastModified, kCount, kChecksumBeforeIds,
                               kChecksumAfterIds};

}  // namespace

UserPictureDaoImpl::UserPictureDaoImpl(DaoImplNeeds* needs)
    : m_table(needs, kTexts)
{
    needs->execSqlQuery(DatabaseSchema::kCreateUserPictureTable);
}

void UserPictureDaoImpl::insertOrReplaceUserPicture(UserPicture const& userPicture)
{
    m_table.insertOrReplace(userPicture, userPicture.userId());
}

void UserPictureDaoImpl::deleteUserPictureByUserId(long long userId)
{
    m_table.deleteByOwnerId(userId);
}

UserPicture UserPictureDaoImpl::findUserPictureByUserId(long long userId)
{
    return m_table.findByOwnerId(userId);
}

QByteArray UserPictureDaoImpl::usersPicturesChecksumByUsersIds(FlatSet<long long> const& userIds)
{
    return m_table.checksum(userIds);
}

long long UserPictureDaoImpl::userPictureLastModifiedUtcMillisByUserId(long long userId)
{
    return m_table.lastModifiedByOwnerId(userId);
}

long long UserPictureDaoImpl::userPictureCount()
{
    return m_table.count();
}

}  // namespace storage_impl
