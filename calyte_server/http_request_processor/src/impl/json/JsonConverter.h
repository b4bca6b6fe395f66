#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class Attachment;
class AttachmentSet;
class Room;
class RoomPermissions;
class TextMessage;
class TextMessageProperties;
class TextMessageReadTimestamps;
class User;
class UserProperties;
class UserToRoomRelation;

namespace http_request_processor_impl {

// The JSON forms of persistent entities for the Web API and its event stream, and the user
// profile read from JSON. Enumerations are written by name, times as UTC milliseconds, and no
// form writes null.
class JsonConverter
{
public:
    // "attachments" lists those of the set that belong to the message and are ready for download.
    static QJsonObject toJson(const TextMessage& message, const AttachmentSet& attachments, int commentCount);
    // One {"userId", "readUtc"} per reader, in ascending user id.
    static QJsonArray readTimestampsToJson(const TextMessageReadTimestamps& timestamps);
    static QJsonObject issuePropertiesToJson(const TextMessageProperties& properties);
    // {"timeUtc": 0, "duration": 0} without a date.
    static QJsonObject meetingPropertiesToJson(const TextMessageProperties& properties);
    static QJsonObject toJson(const Attachment& attachment);
    // The room as the requester sees it: a null relation gives the flags of a non-member, a null
    // last message leaves "lastMessage" out.
    static QJsonObject toJson(const Room& room, const UserToRoomRelation& relation, const QString& displayName,
                              int unreadMessageCount, const TextMessage& lastMessage);
    // Without the password hash and the profile fields.
    static QJsonObject toJson(const User& user);
    // 24 booleans, each true only for a granted right.
    static QJsonObject toJson(const RoomPermissions& permissions);

    // Keys left out or of the wrong type read as empty, unset or false; personal global
    // permissions are never read.
    static UserProperties createUserPropertiesFrom(const QJsonObject& object);
    // The array's strings in order; every other element is skipped.
    static QStringList createStringListFrom(const QJsonArray& array);
};

}  // namespace http_request_processor_impl
