#include "RoomPermissions.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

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
    ArgMap map;
#define WRITE_FIELD(key, field, Field) map.insertInt8(key, static_cast<qint8>(m_##field.value()));
    ROOM_PERMISSIONS_FIELDS(WRITE_FIELD)
#undef WRITE_FIELD
    return map.toByteArray();
}

bool RoomPermissions::fromByteArray(const QByteArray& data, RoomPermissions* out)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    RoomPermissions result;
#define READ_FIELD(key, field, Field) \
    result.m_##field = PermissionState::fromInt(map.getInt8(key, qint8(PermissionState::Inherited)));
    ROOM_PERMISSIONS_FIELDS(READ_FIELD)
#undef READ_FIELD
    *out = result;
    return true;
}

RoomPermissions RoomPermissions::fromByteArray(const QByteArray& data)
{
    RoomPermissions result;
    fromByteArray(data, &result);
    return result;
}

RoomPermissions RoomPermissions::filledWith(const PermissionState& state)
{
    RoomPermissions result;
#define FILL_FIELD(key, field, Field) result.m_##field = state;
    ROOM_PERMISSIONS_FIELDS(FILL_FIELD)
#undef FILL_FIELD
    return result;
}

const RoomPermissions& RoomPermissions::allGranted()
{
    static const RoomPermissions permissions = filledWith(PermissionState::Granted);
    return permissions;
}

const RoomPermissions& RoomPermissions::allDenied()
{
    static const RoomPermissions permissions = filledWith(PermissionState::Denied);
    return permissions;
}

QString RoomPermissions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
#define PRINT_FIELD(key, field, Field) \
    helper.append(QStringLiteral("m_" #field), QString::number(m_##field.value()));
    ROOM_PERMISSIONS_FIELDS(PRINT_FIELD)
#undef PRINT_FIELD
    return helper.toString();
}

bool RoomPermissions::operator==(const RoomPermissions& other) const
{
#define COMPARE_FIELD(key, field, Field) \
    if (m_##field != other.m_##field)    \
        return false;
    ROOM_PERMISSIONS_FIELDS(COMPARE_FIELD)
#undef COMPARE_FIELD
    return true;
}
