/*
 * Supplies the SQL for the USER_PICTURE table and hands it to the shared picture table code, which
 * does the work.
 */
#include "UserPictureDaoImpl.h"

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
// The id list goes between this text and the next; the ORDER BY fixes the row order however the
// ids are listed.
const char kChecksumBeforeIds[] = "SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN (";
const char kChecksumAfterIds[] = ") ORDER BY USER_ID ASC";

// Filled by position, so the order must match the members of PictureTableTexts.
const PictureTableTexts kTexts{DatabaseSchema::kCreateUserPictureTable, kInsertPicture, kDeletePicture,
                               kFindPicture, kLastModified, kCount, kChecksumBeforeIds, kChecksumAfterIds};

}  // namespace

UserPictureDaoImpl::UserPictureDaoImpl(DaoImplNeeds* needs)
    : UserPictureDaoOver(needs, kTexts)
{
}

}  // namespace storage_impl
