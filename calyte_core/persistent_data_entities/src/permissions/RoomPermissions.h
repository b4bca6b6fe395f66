/*
 * Holds the rights inside a room as one PermissionState each, generated from a single field list.
 * That list is expanded here into accessors and members, and in the source file into the run-time
 * table behind storing, comparing and printing, so these cannot drift apart. The long constructor
 * is written by hand and must be kept in step with it. A record describes one level only: a right
 * left Inherited gives no answer until it is resolved together with the levels before it.
 */
#pragma once

#include "PermissionState.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A declaration is enough, as the type appears below only inside a reference to a list; the source
// file includes the full definition.
template <typename Record>
struct PermissionRecordField;
// Must be declared before the class, since the friend line names a specialisation of this
// template.
template <typename Record>
class PermissionRecordFields;

// The rights inside a room, one entry per field: X(key in the stored form, accessor, Accessor).
// Keys are stored and must not change.
#define ROOM_PERMISSIONS_FIELDS(X)                                                                         \
    X(1, canSendTextMessagesInMainThread, CanSendTextMessagesInMainThread)                                 \
    X(2, canSendTextMessagesInDiscussion, CanSendTextMessagesInDiscussion)                                 \
    X(3, canEditOrDeleteOwnTextMessagesInMainThread, CanEditOrDeleteOwnTextMessagesInMainThread)           \
    X(4, canEditOrDeleteOwnTextMessagesInDiscussion, CanEditOrDeleteOwnTextMessagesInDiscussion)           \
    X(5, canAttachOrDeleteFilesInOwnTextMessagesInMainThread, CanAttachOrDeleteFilesInOwnTextMessagesInMainThread) \
    X(6, canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, CanAttachOrDeleteFilesInOwnTextMessagesInDiscussion) \
    X(7, canSendFilesIntoRoomInMainThread, CanSendFilesIntoRoomInMainThread)                               \
    X(8, canSendFilesIntoRoomInDiscussion, CanSendFilesIntoRoomInDiscussion)                               \
    X(9, canReactToTextMessagesWithEmojiInMainThread, CanReactToTextMessagesWithEmojiInMainThread)         \
    X(10, canReactToTextMessagesWithEmojiInDiscussion, CanReactToTextMessagesWithEmojiInDiscussion)        \
    X(11, canChangePropertiesOfUnrelatedIssues, CanChangePropertiesOfUnrelatedIssues)                      \
    X(12, canRecordMeetings, CanRecordMeetings)                                                            \
    X(13, canUseIntercom, CanUseIntercom)                                                                  \
    X(14, canIntercomListen, CanIntercomListen)                                                            \
    X(15, canIntercomTalk, CanIntercomTalk)                                                                \
    X(16, canIntercomWatchVideo, CanIntercomWatchVideo)                                                    \
    X(17, canIntercomStreamVideo, CanIntercomStreamVideo)                                                  \
    X(18, canShareScreen, CanShareScreen)                                                                  \
    X(19, canSendNudge, CanSendNudge)                                                                      \
    X(20, uiCanSeeWhoReadTextMessageInMainThread, UiCanSeeWhoReadTextMessageInMainThread)                 \
    X(21, uiCanSeeWhoReadTextMessageInDiscussion, UiCanSeeWhoReadTextMessageInDiscussion)                 \
    X(22, uiCanSeeRoomSidebar, UiCanSeeRoomSidebar)                                                        \
    X(23, canCreateIssues, CanCreateIssues)                                                                \
    X(24, canCreateMeetings, CanCreateMeetings)                                                            \
    X(25, uiCanSeeUserPresenceStatuses, UiCanSeeUserPresenceStatuses)

// The rights of a user inside a room: the server's basic value for public or private rooms, a
// room's specific value, or a user's personal value in one room.
class RoomPermissions
{
public:
    // Every right Inherited.
    RoomPermissions() = default;
    // Arguments go in key order, 1 to 25. They share one type, so a swapped main-thread and
    // discussion pair compiles unnoticed. A PermissionState::Value converts implicitly, but a
    // plain bool or int does not.
    RoomPermissions(const PermissionState& canSendTextMessagesInMainThread,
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
                    const PermissionState& uiCanSeeUserPresenceStatuses);

// The entry for key 13 becomes canUseIntercom() and setCanUseIntercom(), both working on
// m_canUseIntercom. The list carries the name in two spellings because the preprocessor cannot
// change the case of a letter. A setter stores the state as given; limits between levels are the
// business of PermissionStateChain.
#define ROOM_PERMISSIONS_ACCESSORS(key, field, Field)                      \
    PermissionState field() const { return m_##field; }                    \
    void set##Field(const PermissionState& state) { m_##field = state; }
    ROOM_PERMISSIONS_FIELDS(ROOM_PERMISSIONS_ACCESSORS)
#undef ROOM_PERMISSIONS_ACCESSORS

    // The discussion right when isDiscussion, else the main-thread right.
    PermissionState canSendTextMessages(bool isDiscussion) const
    {
        // True selects key 2, false key 1. The state comes back as stored and may be Inherited, so
        // the result is not a plain yes or no.
        return isDiscussion ? m_canSendTextMessagesInDiscussion : m_canSendTextMessagesInMainThread;
    }
    PermissionState canEditOrDeleteOwnTextMessages(bool isDiscussion) const
    {
        // True selects key 4, false key 3.
        return isDiscussion ? m_canEditOrDeleteOwnTextMessagesInDiscussion
                            : m_canEditOrDeleteOwnTextMessagesInMainThread;
    }
    PermissionState canAttachOrDeleteFilesInOwnTextMessages(bool isDiscussion) const
    {
        // True selects key 6, false key 5. This pair is independent of the one for
        // canSendFilesIntoRoom, so one may be Granted while the other is Denied.
        return isDiscussion ? m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion
                            : m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread;
    }
    PermissionState canSendFilesIntoRoom(bool isDiscussion) const
    {
        // True selects key 8, false key 7. The rights for emoji reactions and for seeing who read
        // a message also come in pairs, but have no selector like this and are read through their
        // own accessors.
        return isDiscussion ? m_canSendFilesIntoRoomInDiscussion : m_canSendFilesIntoRoomInMainThread;
    }

    // Always all twenty-five keys: 250 bytes.
    QByteArray toByteArray() const;
    // False, with out untouched, when the data is not a field map. Callers start out from the
    // record's defaults, so a failed read grants nothing.
    static bool fromByteArray(const QByteArray& data, RoomPermissions* out);
    // Every right Inherited when the data cannot be read.
    static RoomPermissions fromByteArray(const QByteArray& data);

    // Refers to one shared record that lives until the program ends; copy it to change single
    // rights. With each right Granted, nothing in it is left to earlier levels.
    static const RoomPermissions& allGranted();
    // Not the same as a default record: Denied overrides what earlier levels say, while Inherited
    // lets it through.
    static const RoomPermissions& allDenied();

    // Gives each right as its member name with the number of its state, such as m_canUseIntercom
    // with 1 when it is granted.
    QString toString() const;

    // Compares the states as held, not what they resolve to: Inherited and Denied differ even
    // where an earlier level would make both come out as Denied.
    bool operator==(const RoomPermissions& other) const;
    bool operator!=(const RoomPermissions& other) const { return !(*this == other); }

private:
    // Lets the shared code call the private fields(). The member pointers it gets from there then
    // work on the private members without further access.
    friend class PermissionRecordFields<RoomPermissions>;
    // Returns the table in field list order, which is also the order of the text from toString().
    static const QList<PermissionRecordField<RoomPermissions>>& fields();

// The Inherited initialiser is what lets a failed read end in a record that grants nothing.
// PermissionState has no default constructor, so without it the defaulted constructor above could
// not be used.
#define ROOM_PERMISSIONS_MEMBER(key, field, Field) PermissionState m_##field = PermissionState::Inherited;
    // A new entry in the list gets its member, accessors and stored key at once; the constructor
    // has to be extended separately, or the new right stays Inherited in records built through it.
    ROOM_PERMISSIONS_FIELDS(ROOM_PERMISSIONS_MEMBER)
#undef ROOM_PERMISSIONS_MEMBER
};
