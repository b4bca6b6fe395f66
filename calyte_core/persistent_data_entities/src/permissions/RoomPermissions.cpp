/*
 * Builds, stores, reads back, compares and prints the rights inside a room. The constructor fills
 * the members one by one; the other operations go through PermissionRecordFields, which visits the
 * rights in the order given by fields(). Stored data has a single layout here, a map from key to
 * state number, so reading is one attempt that either replaces the whole record or leaves it
 * alone.
 */
#include "RoomPermissions.h"

#include "ArgMap.h"
#include "PermissionRecordFields.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// The initialisers follow the order in which the field list declares the members. Members are
// initialised in declaration order whatever is written here, so a new right belongs at the same
// place in both.
RoomPermissions::RoomPermissions(
    const PermissionState& canSendTextMessagesInMainThread,
    const PermissionState& canSendTextMessagesInDiscussion,
    const PermissionState& canEditOrDeleteOwnTextMessagesInMainThread,
    const PermissionState& canEditOrDeleteOwnTextMessagesInDiscussion,
    const PermissionState& canAttachOrDeleteFilesInOwnTextMessagesInMainThread,
    const PermissionState& canAttachOrDeleteFilesInOwnTextMessagesInDiscussion,
    const PermissionState& canSendFilesIntoRoomInMainThread,
    const PermissionState& canSendFilesIntoRoomInDiscussion,
    const PermissionState& canReactToTextMessagesWithEmojiInMainThread,
    const PermissionState& canReactToTextMessagesWithEmojiInDiscussion,
    const PermissionState& canChangePropertiesOfUnrelatedIssues,
    const PermissionState& canRecordMeetings,
    const PermissionState& canUseIntercom,
    const PermissionState& canIntercomListen,
    const PermissionState& canIntercomTalk,
    const PermissionState& canIntercomWatchVideo,
    const PermissionState& canIntercomStreamVideo,
    const PermissionState& canShareScreen,
    const PermissionState& canSendNudge,
    const PermissionState& uiCanSeeWhoReadTextMessageInMainThread,
    const PermissionState& uiCanSeeWhoReadTextMessageInDiscussion,
    const PermissionState& uiCanSeeRoomSidebar,
    const PermissionState& canCreateIssues,
    const PermissionState& canCreateMeetings,
    const PermissionState& uiCanSeeUserPresenceStatuses)
    : m_canSendTextMessagesInMainThread(canSendTextMessagesInMainThread)
    , m_canSendTextMessagesInDiscussion(canSendTextMessagesInDiscussion)
    , m_canEditOrDeleteOwnTextMessagesInMainThread(canEditOrDeleteOwnTextMessagesInMainThread)
    , m_canEditOrDeleteOwnTextMessagesInDiscussion(canEditOrDeleteOwnTextMessagesInDiscussion)
    , m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread(canAttachOrDeleteFilesInOwnTextMessagesInMainThread)
    , m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion(canAttachOrDeleteFilesInOwnTextMessagesInDiscussion)
    , m_canSendFilesIntoRoomInMainThread(canSendFilesIntoRoomInMainThread)
    , m_canSendFilesIntoRoomInDiscussion(canSendFilesIntoRoomInDiscussion)
    , m_canReactToTextMessagesWithEmojiInMainThread(canReactToTextMessagesWithEmojiInMainThread)
    , m_canReactToTextMessagesWithEmojiInDiscussion(canReactToTextMessagesWithEmojiInDiscussion)
    , m_canChangePropertiesOfUnrelatedIssues(canChangePropertiesOfUnrelatedIssues)
    , m_canRecordMeetings(canRecordMeetings)
    , m_canUseIntercom(canUseIntercom)
    , m_canIntercomListen(canIntercomListen)
    , m_canIntercomTalk(canIntercomTalk)
    , m_canIntercomWatchVideo(canIntercomWatchVideo)
    , m_canIntercomStreamVideo(canIntercomStreamVideo)
    , m_canShareScreen(canShareScreen)
    , m_canSendNudge(canSendNudge)
    , m_uiCanSeeWhoReadTextMessageInMainThread(uiCanSeeWhoReadTextMessageInMainThread)
    , m_uiCanSeeWhoReadTextMessageInDiscussion(uiCanSeeWhoReadTextMessageInDiscussion)
    , m_uiCanSeeRoomSidebar(uiCanSeeRoomSidebar)
    , m_canCreateIssues(canCreateIssues)
    , m_canCreateMeetings(canCreateMeetings)
    , m_uiCanSeeUserPresenceStatuses(uiCanSeeUserPresenceStatuses)
{
}

QByteArray RoomPermissions::toByteArray() const
{
    // Each state goes in as its number under its own key: a granted canUseIntercom is the value 1
    // under key 13. Reading looks rights up by key, so moving an entry within the field list
    // leaves stored records readable, while renumbering it does not.
    return PermissionRecordFields<RoomPermissions>::toByteArray(*this);
}

bool RoomPermissions::fromByteArray(const QByteArray& data, RoomPermissions* out)
{
    ArgMap map;
    // The data is decoded into a local map and out is assigned only after that succeeds, which is
    // what keeps the caller's record whole on failure.
    if (!ArgMap::fromByteArray(data, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    *out = PermissionRecordFields<RoomPermissions>::fromArgMap(map);
    // True means that the map was readable, not that it was complete. A record holding only keys 1
    // to 24 succeeds and leaves uiCanSeeUserPresenceStatuses Inherited, and so does one whose
    // number for that key is outside 0 to 2.
    return true;
}

RoomPermissions RoomPermissions::fromByteArray(const QByteArray& data)
{
    RoomPermissions result;
    // The flag can be dropped because a failure leaves result at its defaults. A caller that must
    // tell unreadable data from a record of Inherited rights needs the two-argument form.
    fromByteArray(data, &result);
    return result;
}

const RoomPermissions& RoomPermissions::allGranted()
{
    static const RoomPermissions permissions =
        PermissionRecordFields<RoomPermissions>::filledWith(PermissionState::Granted);
    return permissions;
}

const RoomPermissions& RoomPermissions::allDenied()
{
    static const RoomPermissions permissions =
        PermissionRecordFields<RoomPermissions>::filledWith(PermissionState::Denied);
    return permissions;
}

QString RoomPermissions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    // States are printed as numbers here, 0 for Denied, 1 for Granted and 2 for Inherited, whereas
    // GlobalPermissions prints their names.
    PermissionRecordFields<RoomPermissions>::appendNumbers(&helper, *this);
    return helper.toString();
}

bool RoomPermissions::operator==(const RoomPermissions& other) const
{
    return PermissionRecordFields<RoomPermissions>::equal(*this, other);
}

const QList<PermissionRecordField<RoomPermissions>>& RoomPermissions::fields()
{
    using Self = RoomPermissions;
    // The list is built once, on the first call. Its macro needs the alias Self above and access
    // to the private members, so it has to be expanded inside this class.
    static const QList<PermissionRecordField<Self>> fields{ROOM_PERMISSIONS_FIELDS(PERMISSION_RECORD_FIELD)};
    return fields;
}
