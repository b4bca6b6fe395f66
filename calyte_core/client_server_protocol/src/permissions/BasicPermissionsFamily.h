#pragma once

#include "GlobalPermissions.h"
#include "RecordBodyOf.h"
#include "RoomPermissions.h"

namespace client_server_protocol {

// Each basic permission layer (the server-wide rights, the rights in public rooms, the rights in
// private rooms) has a family of five messages named after it (X):
//   XRequest       SimpleRequestOf                  asks for the layer; never refused
//   XResponse      BasicPermissionsResponseOf       the layer as the server applies it (Inherited
//                                                   rights Granted); no error item
//   SetXRequest    SetBasicPermissionsRequestOf     the layer to store; prints no request id
//   SetXResponse   SimpleResponseOf                 confirms or carries the refusal
//   XChangedEvent  BasicPermissionsChangedEventOf   the applied layer after it changed; prints no null flag
// A record that does not decode makes these bodies bad (after the record's own log line).
template <typename Derived, typename RecordItem>
using BasicPermissionsResponseOf = RecordResponseOf<Derived, RecordItem, ErrorItem::Absent>;
template <typename Derived, typename RecordItem>
using SetBasicPermissionsRequestOf = SetRecordRequestOf<Derived, RecordItem, RequestText::WithoutRequestId>;
template <typename Derived, typename RecordItem>
using BasicPermissionsChangedEventOf = RecordChangedEventOf<Derived, RecordItem, MessageText::WithoutNullFlag>;

struct BasicGlobalPermissionsItem
{
    using Record = GlobalPermissions;
    static constexpr const char* label = "m_basicGlobalPermissions";
    static constexpr bool holdsSecret = false;
};

struct BasicPublicRoomPermissionsItem
{
    using Record = RoomPermissions;
    static constexpr const char* label = "m_basicPublicRoomPermissions";
    static constexpr bool holdsSecret = false;
};

struct BasicPrivateRoomPermissionsItem
{
    using Record = RoomPermissions;
    static constexpr const char* label = "m_basicPrivateRoomPermissions";
    static constexpr bool holdsSecret = false;
};

}  // namespace client_server_protocol
