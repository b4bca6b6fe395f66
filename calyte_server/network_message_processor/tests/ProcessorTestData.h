#pragma once

#include "EngineTestSupport.h"
#include "Permission.h"
#include "RoomPermissions.h"
#include "UserStatus.h"

#include <QString>
#include <QtGlobal>
#include <ostream>

void PrintTo(const Permission& permission, std::ostream* out);

namespace processor_test {

// The records the permission table is tried on.
// Users: two administrators, a member of both rooms, a user of no room and a moderator of OpenRoom.
constexpr qint64 Admin = 1;           // "admin", Active, a member of OpenRoom
constexpr qint64 SuspendedAdmin = 2;  // "suspended", Suspended
constexpr qint64 Member = 3;          // "member", of OpenRoom and NoFilesRoom
constexpr qint64 Outsider = 4;        // "outsider", of no room
constexpr qint64 Moderator = 5;       // "moderator", moderates OpenRoom
// Rooms, both public.
constexpr qint64 OpenRoom = 10;     // every right granted
constexpr qint64 NoFilesRoom = 11;  // every right but sending files
// Texts in OpenRoom.
constexpr qint64 MemberText = 100;     // by Member, created 10 s ago
constexpr qint64 AdminText = 104;      // by Admin, created 10 s ago
constexpr qint64 MemberComment = 106;  // by Member, a comment of MemberText, an hour ago
// Texts in NoFilesRoom, all by Member.
constexpr qint64 TenSecondsText = 110;      // created 10 s ago
constexpr qint64 FifteenSecondsText = 111;  // created 15 s ago
constexpr qint64 AheadText = 112;           // created a minute ahead
constexpr qint64 EmptyText = 113;           // an hour ago, with an empty text
// Files.
constexpr qint64 MemberFile = 200;  // on MemberText
// An id of no record.
constexpr qint64 Missing = 999;

struct TestData
{
    static void store(Engine* engine, Storage* storage);
};

}  // namespace processor_test
