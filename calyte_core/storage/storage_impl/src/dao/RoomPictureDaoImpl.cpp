/*
 * Supplies the SQL for room pictures in ROOM_PICTURE; the operations themselves come from the base
 * class, which receives the texts at construction.
 */
#include "RoomPictureDaoImpl.h"

#include "DatabaseSchema.h"

namespace storage_impl {

namespace {

const char kInsertPicture[] =
    "INSERT OR REPLACE INTO ROOM_PICTURE (ROOM_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
const char kDeletePicture[] = "DELETE FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kFindPicture[] = "SELECT * FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kLastModified[] = "SELECT LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kCount[] = "SELECT COUNT (*) FROM ROOM_PICTURE";
// The id list goes between this half and the next. The ORDER BY there fixes the row order,
// whatever order the ids were given in.
const char kChecksumBeforeIds[] = "SELECT ROOM_ID, LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID IN (";
const char kChecksumAfterIds[] = ") ORDER BY ROOM_ID ASC";

// Filled by position with C strings, so the compiler would not notice two swapped entries.
const PictureTableTexts kTexts{DatabaseSchema::kCreateRoomPictureTable, kInsertPicture, kDeletePicture,
                               kFindPicture, kLastModified, kCount, kChecksumBeforeIds, kChecksumAfterIds};

}  // namespace

RoomPictureDaoImpl::RoomPictureDaoImpl(DaoImplNeeds* needs)
    : RoomPictureDaoOver(needs, kTexts)
{
}

}  // namespace storage_impl
