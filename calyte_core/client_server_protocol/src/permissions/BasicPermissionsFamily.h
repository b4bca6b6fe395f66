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
using BasicPermissionsResponseOf = RecordResponseWithoutErrorItemOf<Derived, RecordItem>;
template <typename Derived, typename RecordItem>
using SetBasicPermissionsRequestOf = SetRecordRequestOf<Derived, RecordItem, RequestText::WithoutRequestId>;
template <typename Derived, typename RecordItem>
using BasicPermissionsChangedEventOf = RecordChangedEventOf<Derived, RecordItem, MessageText::WithoutNullFlag>;

struct BasicGlobalPermissionsItem : RecordItemOf<GlobalPermissions>
{
    static constexpr const char* label = "m_basicGlobalPermissions";
};

struct BasicPublicRoomPermissionsItem : RecordItemOf<RoomPermissions>
{
    static constexpr const char* label = "m_basicPublicRoomPermissions";
};

struct BasicPrivateRoomPermissionsItem : RecordItemOf<RoomPermissions>
{
    static constexpr const char* label = "m_basicPrivateRoomPermissions";
};

}  // namespace client_server_protocol
