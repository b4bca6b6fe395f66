/*
 * Builds JSON objects from entities field by field, and reads a user profile back from JSON. The
 * message form is the composite one: it embeds the attachment form, the list of readers and,
 * depending on the message type, an issue or meeting block. Room permissions go through a table of
 * keys and getters instead of being written out one by one. Reading is lenient: small helpers turn
 * a missing or mistyped member into an empty value, so a caller gets no error for bad input and
 * must check beforehand where that matters. The functions keep no state between calls.
 */
#include "JsonConverter.h"

#include "Attachment.h"
#include "AttachmentSet.h"
#include "RoomPermissions.h"
#include "Room.h"
#include "TextMessage.h"
#include "User.h"
#include "UserProperties.h"
#include "UserToRoomRelation.h"

#include <QDate>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace http_request_processor_impl {

namespace {

// Pairs a JSON key with the getter that supplies its value, so that one loop can write the rights.
// The key is spelled out because it can differ from the getter's name:
// "canSendMessagesInMainThread" is read through canSendTextMessagesInMainThread.
struct RoomPermissionKey
{
    const char* key;
    PermissionState (RoomPermissions::*right)() const;
};

// The rights in the record's order; uiCanSeeUserPresenceStatuses is not written.
const RoomPermissionKey roomPermissionKeys[] = {
    {"canSendMessagesInMainThread", &RoomPermissions::canSendTextMessagesInMainThread},
    {"canSendMessagesInDiscussion", &RoomPermissions::canSendTextMessagesInDiscussion},
    {"canEditOrDeleteOwnMessagesInMainThread", &RoomPermissions::canEditOrDeleteOwnTextMessagesInMainThread},
    {"canEditOrDeleteOwnMessagesInDiscussion", &RoomPermissions::canEditOrDeleteOwnTextMessagesInDiscussion},
    {"canAttachOrDeleteFilesInOwnMessagesInMainThread",
     &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInMainThread},
    {"canAttachOrDeleteFilesInOwnMessagesInDiscussion",
     &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInDiscussion},
    {"canSendFilesIntoRoomInMainThread", &RoomPermissions::canSendFilesIntoRoomInMainThread},
    {"canSendFilesIntoRoomInDiscussion", &RoomPermissions::canSendFilesIntoRoomInDiscussion},
    {"canReactToMessagesWithEmojiInMainThread", &RoomPermissions::canReactToTextMessagesWithEmojiInMainThread},
    {"canReactToMessagesWithEmojiInDiscussion", &RoomPermissions::canReactToTextMessagesWithEmojiInDiscussion},
    {"canChangePropertiesOfUnrelatedIssues", &RoomPermissions::canChangePropertiesOfUnrelatedIssues},
    {"canRecordMeetings", &RoomPermissions::canRecordMeetings},
    {"canUseIntercom", &RoomPermissions::canUseIntercom},
    {"canIntercomListen", &RoomPermissions::canIntercomListen},
    {"canIntercomTalk", &RoomPermissions::canIntercomTalk},
    {"canIntercomWatchVideo", &RoomPermissions::canIntercomWatchVideo},
    {"canIntercomStreamVideo", &RoomPermissions::canIntercomStreamVideo},
    {"canShareScreen", &RoomPermissions::canShareScreen},
    {"canSendNudge", &RoomPermissions::canSendNudge},
    {"uiCanSeeWhoReadMessageInMainThread", &RoomPermissions::uiCanSeeWhoReadTextMessageInMainThread},
    {"uiCanSeeWhoReadMessageInDiscussion", &RoomPermissions::uiCanSeeWhoReadTextMessageInDiscussion},
    {"uiCanSeeRoomSidebar", &RoomPermissions::uiCanSeeRoomSidebar},
    {"canCreateIssues", &RoomPermissions::canCreateIssues},
    {"canCreateMeetings", &RoomPermissions::canCreateMeetings},
};

// Numbers are not converted: {"title": 5} gives an empty string, the same as an object without
// "title".
QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// A lone string is not taken as a list of one: {"phoneNumbers": "123"} gives an empty list, while
// ["123"] gives one entry.
QStringList stringListOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isArray() ? JsonConverter::createStringListFrom(value.toArray()) : QStringList();
}

// -1 for anything but a number with an integral value that fits 64 bits.
qint64 julianDayOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The two bounds differ on purpose. The lowest qint64, -2^63, is exact as a double and is let
    // through, but the highest, 2^63 - 1, rounds up to 2^63, which no longer fits; hence ">="
    // there. The test must come before the cast, since casting a double that is out of range is
    // undefined behaviour.
    if (std::trunc(number) != number || number < double(std::numeric_limits<qint64>::min())
        || number >= double(std::numeric_limits<qint64>::max()))
        return -1;
    return qint64(number);
}

}  // namespace

// The caller supplies what the message itself does not hold: the attachments and the number of
// comments. The count is written as given, without a check against the message.
QJsonObject JsonConverter::toJson(const TextMessage& message, const AttachmentSet& attachments, int commentCount)
{
    const TextMessageProperties& properties = message.properties();
    QJsonArray attachmentArray;
    for (const Attachment& attachment : attachments) {
        // The set may hold attachments of other messages, so the owner is compared for each one.
        // Those in another state are dropped silently, and the array is then shorter or empty, but
        // the key stays.
        if (attachment.textMessageId() == message.textMessageId()
            && attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
            attachmentArray.append(toJson(attachment));
    }
    QJsonObject object{
        {QStringLiteral("messageId"), message.textMessageId()},
        {QStringLiteral("userId"), message.userId()},
        {QStringLiteral("roomId"), message.roomId()},
        {QStringLiteral("markupType"), message.textMarkupType().name()},
        {QStringLiteral("text"), message.text()},
        {QStringLiteral("priority"), properties.priority().name()},
        {QStringLiteral("messageType"), message.textMessageType().name()},
        {QStringLiteral("parentMessageId"), message.parentTextMessageId()},
        {QStringLiteral("readTimestamps"), readTimestampsToJson(properties.textMessageReadTimestamps())},
        {QStringLiteral("createdUtc"), message.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), message.lastModifiedUtcMillis()},
        {QStringLiteral("lastEditedUtc"), properties.lastEditedUtcMillis()},
        {QStringLiteral("attachments"), attachmentArray},
        {QStringLiteral("commentCount"), commentCount},
    };
    // A message of another type gets neither key, so a reader can tell the kinds apart by the
    // key's presence as well as by "messageType".
    if (message.textMessageType() == TextMessageType::Issue)
        object.insert(QStringLiteral("issueProperties"), issuePropertiesToJson(properties));
    else if (message.textMessageType() == TextMessageType::Meeting)
        object.insert(QStringLiteral("meetingProperties"), meetingPropertiesToJson(properties));
    return object;
}

// The order comes from QMap, which iterates by key and not by time of reading: 7 read at 1000 and
// 3 read at 2000 give user 3 first, then user 7.
QJsonArray JsonConverter::readTimestampsToJson(const TextMessageReadTimestamps& timestamps)
{
    QJsonArray array;
    const QMap<qint64, qint64>& map = timestamps.userIdToReadUtcMillisMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        array.append(QJsonObject{{QStringLiteral("userId"), it.key()}, {QStringLiteral("readUtc"), it.value()}});
    return array;
}

// Assignees are written as bare user ids in the order the properties hold them; without assignees
// the array is empty, not left out.
QJsonObject JsonConverter::issuePropertiesToJson(const TextMessageProperties& properties)
{
    QJsonArray assignees;
    for (qint64 userId : properties.issueAssignees())
        assignees.append(userId);
    return QJsonObject{
        {QStringLiteral("type"), properties.issueType().name()},
        {QStringLiteral("status"), properties.issueStatus().name()},
        {QStringLiteral("assignees"), assignees},
    };
}

QJsonObject JsonConverter::meetingPropertiesToJson(const TextMessageProperties& properties)
{
    const DateTimeDuration& meeting = properties.dateTimeDuration();
    // The null test stands before each getter, so neither is called on a null duration and both
    // keys are present either way.
    return QJsonObject{
        {QStringLiteral("timeUtc"), meeting.isNull() ? 0 : meeting.dateTimeUtcMillis()},
        {QStringLiteral("duration"), meeting.isNull() ? 0 : meeting.durationMillis()},
    };
}

// The checksum is raw bytes, which JSON cannot carry, so it goes out as lowercase hex: the bytes
// 0x0A 0xFF become "0aff". An attachment is written whatever its state; the filter for
// downloadable ones sits in the message form.
QJsonObject JsonConverter::toJson(const Attachment& attachment)
{
    return QJsonObject{
        {QStringLiteral("attachmentId"), attachment.attachmentId()},
        {QStringLiteral("textMessageId"), attachment.textMessageId()},
        {QStringLiteral("roomId"), attachment.roomId()},
        {QStringLiteral("attachmentState"), attachment.attachmentState().name()},
        {QStringLiteral("fileName"), attachment.fileName()},
        {QStringLiteral("fileSize"), attachment.fileSize()},
        {QStringLiteral("fileChecksum"), QString::fromLatin1(attachment.fileChecksum().toHex())},
        {QStringLiteral("hasThumbnail"), attachment.properties().hasThumbnail()},
        {QStringLiteral("createdUtc"), attachment.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), attachment.lastModifiedUtcMillis()},
    };
}

// The name, the unread count and the three flags depend on who asks, so they come from the
// arguments and the relation, not from the room. The same room can therefore have different JSON
// for two users.
QJsonObject JsonConverter::toJson(const Room& room, const UserToRoomRelation& relation, const QString& displayName,
                                  int unreadMessageCount, const TextMessage& lastMessage)
{
    // A null relation holds default properties.
    const UserToRoomRelationProperties& properties = relation.properties();
    // The null tests make the flags false for a non-member whatever the default properties say.
    QJsonObject object{
        {QStringLiteral("roomId"), room.roomId()},
        {QStringLiteral("roomType"), room.roomType().name()},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("createdUtc"), room.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), room.lastModifiedUtcMillis()},
        {QStringLiteral("unreadMessageCount"), unreadMessageCount},
        {QStringLiteral("isArchived"), !relation.isNull() && properties.isArchived()},
        {QStringLiteral("isPinned"), !relation.isNull() && properties.isPinned()},
        {QStringLiteral("isModerator"), !relation.isNull() && properties.isModerator()},
    };
    // Just the id and time of the last message are given; its text and sender are not part of the
    // room form.
    if (!lastMessage.isNull())
        object.insert(QStringLiteral("lastMessage"),
                      QJsonObject{{QStringLiteral("messageId"), lastMessage.textMessageId()},
                                  {QStringLiteral("createdUtc"), lastMessage.createdUtcMillis()}});
    return object;
}

// Fields are named one by one, so a field added to User stays out of the answer until it is listed
// here.
QJsonObject JsonConverter::toJson(const User& user)
{
    return QJsonObject{
        {QStringLiteral("userId"), user.userId()},
        {QStringLiteral("userName"), user.userName()},
        {QStringLiteral("displayName"), user.displayName()},
        {QStringLiteral("status"), user.status().name()},
        {QStringLiteral("isAdmin"), user.isAdmin()},
        {QStringLiteral("createdUtc"), user.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), user.lastModifiedUtcMillis()},
    };
}

QJsonObject JsonConverter::toJson(const RoomPermissions& permissions)
{
    QJsonObject object;
    // The getter is called through its member pointer. A state other than Granted becomes false,
    // so the JSON does not tell a denied right from an unset one. QJsonObject sorts its keys, so
    // the order of the table does not show in the result.
    for (const RoomPermissionKey& entry : roomPermissionKeys)
        object.insert(QLatin1String(entry.key), (permissions.*entry.right)() == PermissionState::Granted);
    return object;
}

// The result is a whole profile built from defaults, not a patch: a body with nothing but
// "firstName" yields an empty title, nickname and so on. A caller that stores it over an existing
// profile would clear the fields the body leaves out.
UserProperties JsonConverter::createUserPropertiesFrom(const QJsonObject& object)
{
    UserProperties properties;
    properties.setTitle(stringOf(object, "title"));
    properties.setFirstName(stringOf(object, "firstName"));
    properties.setMiddleName(stringOf(object, "middleName"));
    properties.setLastName(stringOf(object, "lastName"));
    properties.setNickname(stringOf(object, "nickname"));
    const qint64 julianDay = julianDayOf(object.value(QLatin1String("dateOfBirthInJulianDay")));
    // Day 2460311 becomes 1 January 2024. Since -1 is the mark for no usable number, a body that
    // sends -1 also leaves the date unset.
    if (julianDay != -1)
        properties.setDateOfBirth(QDate::fromJulianDay(julianDay));
    properties.setJobTitle(stringOf(object, "jobTitle"));
    properties.setJobDepartment(stringOf(object, "jobDepartment"));
    properties.setJobDescription(stringOf(object, "jobDescription"));
    properties.setPhoneNumbers(stringListOf(object, "phoneNumbers"));
    properties.setEmailAddresses(stringListOf(object, "emailAddresses"));
    properties.setSocialProfileUrls(stringListOf(object, "socialProfileUrls"));
    properties.setPostalAddresses(stringListOf(object, "postalAddresses"));
    // The comparison is with a JSON boolean, so the number 1 and the string "true" both count as
    // false.
    properties.setUserForcedToChangeItsPassword(object.value(QLatin1String("isUserForcedToChangeItsPassword")) == true);
    properties.setUserFromDirectoryServer(object.value(QLatin1String("isUserFromDirectoryServer")) == true);
    return properties;
}

// Skipped elements leave no gap: ["a", 5, "b"] becomes "a", "b", so positions in the list need not
// match those in the array.
QStringList JsonConverter::createStringListFrom(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array) {
        if (value.isString())
            list.append(value.toString());
    }
    return list;
}

}  // namespace http_request_processor_impl
