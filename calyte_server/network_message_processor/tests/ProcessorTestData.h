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

// The records the permission table is tried on:
//   users   1 "admin" Active administrator, 2 "suspended" Suspended administrator,
//           3 "member" of both rooms, 4 "outsider" of no room, 5 "moderator" of room 10;
//   rooms   10 public, every right granted; 11 public, every right but sending files;
//   texts   in 10: 100 by member, created 10 s ago; 104 by admin, 10 s ago; 106 by member, a
//           comment of 100; in 11, all by member: 110 created 10 s ago; 111 15 s ago; 112 a
//           minute ahead; 113 an hour ago, with an empty text;
//   files   200 on text 100.
struct TestData
{
    static void store(Engine* engine, Storage* storage);
};

}  // namespace processor_test
