/*
 * Checks both directions of the JSON conversion: the forms written for messages, attachments,
 * rooms, users and permissions, and the user properties read from a profile object. Two tables
 * drive the parameterized tests, each row holding a name, an input and what is expected of it. The
 * builders at the top fix the values that the rows do not vary, and these values come back in the
 * expected JSON. Rows that compare a whole form also prove which members are absent; others pick
 * out the few members they are about.
 */
#include "Attachment.h"
#include "AttachmentSet.h"
#include "JsonConverter.h"
#include "Room.h"
#include "RoomPermissions.h"
#include "TextMessage.h"
#include "User.h"
#include "UserProperties.h"
#include "UserToRoomRelation.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace http_request_processor_impl;

namespace {

// Text that does not parse gives an empty object without any error. A typo in an expected form
// then fails the comparison, but a typo in a profile's input would read like "{}".
QJsonObject objectOf(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// The fixed values return in the expected forms: user 7, room 4, parent message 0, created at 1000
// and modified at 2000. Changing one here means changing each whole message form below.
TextMessage messageOf(qint64 id, const TextMessageType& type, const TextMessageProperties& properties = {})
{
    return TextMessage(id, 7, 4, 0, type, TextMarkupType::TextMarkdown, QStringLiteral("*hi*"), properties, 1000,
                       2000);
}

// The second argument is the message that owns the attachment. Room 4, size 12 and the times 3000
// and 4000 are the same for each attachment.
Attachment attachmentOf(qint64 id, qint64 textMessageId, const AttachmentState& state,
                        const QByteArray& checksum = QByteArray())
{
    return Attachment(id, textMessageId, 4, state, QStringLiteral("a b.txt"), 12, checksum, AttachmentProperties(),
                      3000, 4000);
}

// The password hash has a recognizable text and the names are real profile data, so a whole-form
// comparison fails if either finds its way into the user's JSON.
User userOf(const QString& nickname, const QString& firstName, const QString& lastName)
{
    UserProperties properties;
    properties.setNickname(nickname);
    properties.setFirstName(firstName);
    properties.setLastName(lastName);
    return User(3, QStringLiteral("ann"), QStringLiteral("secret-hash"), UserStatus::Suspended, true, properties, 10,
                20);
}

// The form is a function, not a finished object, so the converter runs inside the test and not
// while the static table is being set up. It has to give the same result on each call, as a
// failing test calls it a second time for its message.
struct FormCase
{
    const char* name;
    std::function<QJsonObject()> form;
    const char* expected;  // the whole form
};

class JsonConverterFormTest : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(JsonConverterFormTest, WritesTheForm)
{
    // Objects are equal only if both have the same members, so an unexpected member fails as
    // surely as a missing one, while the order of the keys does not matter. The text after it is
    // built only on failure.
    EXPECT_EQ(GetParam().form(), objectOf(GetParam().expected))
        << QJsonDocument(GetParam().form()).toJson().toStdString();
}

// The first row compares the whole form of a regular message, so it also shows that neither
// "issueProperties" nor "meetingProperties" is written for one.
const FormCase formCases[] = {
    {"RegularMessageWithoutIssueOrMeetingAndNeverEdited",
     [] { return JsonConverter::toJson(messageOf(5, TextMessageType::Regular), AttachmentSet(), 2); },
     R"({"messageId": 5, "userId": 7, "roomId": 4, "markupType": "TextMarkdown", "text": "*hi*",
         "priority": "Normal", "messageType": "Regular", "parentMessageId": 0, "readTimestamps": [],
         "createdUtc": 1000, "lastModifiedUtc": 2000, "lastEditedUtc": 0, "attachments": [], "commentCount": 2})"},
    {"IssueHasOnlyIssuePropertiesAndReadersInAscendingId",
     [] {
         TextMessageProperties properties;
         properties.setIssueType(IssueType::Bug);
         properties.setIssueStatus(IssueStatus::InProgress);
         // Given as 9, 2 and expected as [2, 9]; the read timestamps below are likewise inserted
         // for user 7 before user 3. The expected arrays therefore check the order and not just
         // the content.
         properties.setIssueAssignees(FlatSet<qint64>{9, 2});
         properties.textMessageReadTimestamps().insert(7, 70);
         properties.textMessageReadTimestamps().insert(3, 30);
         properties.setLastEditedUtcMillis(2500);
         properties.setPriority(TextMessagePriority::Blocker);
         QJsonObject form = JsonConverter::toJson(messageOf(5, TextMessageType::Issue, properties), AttachmentSet(), 0);
         // The absence of the other kind's properties is recorded as a plain false through
         // contains(). A member missing from the form would come back undefined, and QJsonObject
         // drops undefined values, so the comparison would fail on the missing key.
         return QJsonObject{{"issueProperties", form.value("issueProperties")},
                            {"meetingProperties", form.contains("meetingProperties")},
                            {"readTimestamps", form.value("readTimestamps")},
                            {"lastEditedUtc", form.value("lastEditedUtc")},
                            {"priority", form.value("priority")}};
     },
     R"({"issueProperties": {"type": "Bug", "status": "InProgress", "assignees": [2, 9]},
         "meetingProperties": false, "priority": "Blocker", "lastEditedUtc": 2500,
         "readTimestamps": [{"userId": 3, "readUtc": 30}, {"userId": 7, "readUtc": 70}]})"},
    {"MeetingHasOnlyMeetingProperties",
     [] {
         TextMessageProperties properties;
         // The first number is expected as "timeUtc" and the second as "duration". 1700000000000
         // does not fit 32 bits, so a narrowing on the way would show.
         properties.setDateTimeDuration(DateTimeDuration(1700000000000, 3600000));
         QJsonObject form = JsonConverter::toJson(messageOf(5, TextMessageType::Meeting, properties), AttachmentSet(), 0);
         return QJsonObject{{"meetingProperties", form.value("meetingProperties")},
                            {"issueProperties", form.contains("issueProperties")}};
     },
     R"({"meetingProperties": {"timeUtc": 1700000000000, "duration": 3600000}, "issueProperties": false})"},
    {"MeetingWithoutDateWritesZeros",
     [] {
         // Were "meetingProperties" missing, toObject() would give an empty object, which differs
         // from the two zeros expected.
         return JsonConverter::toJson(messageOf(5, TextMessageType::Meeting), AttachmentSet(), 0)
             .value("meetingProperties")
             .toObject();
     },
     R"({"timeUtc": 0, "duration": 0})"},
    {"AttachmentsListOnlyTheMessagesOwnReadyOnes",
     [] {
         // Attachments 2 and 3 each miss one condition: 2 belongs to message 5 but is still being
         // verified, 3 is ready but belongs to message 6. Only 1 meets both.
         AttachmentSet set(QList<Attachment>{
             attachmentOf(1, 5, AttachmentState::ReadyForDownloadFromServerToClient),
             attachmentOf(2, 5, AttachmentState::ChecksumVerificationOnServerSideInProgress),
             attachmentOf(3, 6, AttachmentState::ReadyForDownloadFromServerToClient)});
         const QJsonArray attachments =
             JsonConverter::toJson(messageOf(5, TextMessageType::Regular), set, 0).value("attachments").toArray();
         QJsonArray ids;
         for (const QJsonValue& attachment : attachments)
             ids.append(attachment.toObject().value("attachmentId"));
         return QJsonObject{{"ids", ids}};
     },
     R"({"ids": [1]})"},
    {"AttachmentWithoutChecksum",
     [] { return JsonConverter::toJson(attachmentOf(8, 5, AttachmentState::Initial)); },
     R"({"attachmentId": 8, "textMessageId": 5, "roomId": 4, "attachmentState": "Initial", "fileName": "a b.txt",
         "fileSize": 12, "fileChecksum": "", "hasThumbnail": false, "createdUtc": 3000, "lastModifiedUtc": 4000})"},
    {"AttachmentChecksumInLowerCaseHex",
     [] {
         // fromHex() turns the upper-case text into the three bytes AB CD 01, so the case of the
         // input is lost and the lower case expected is the converter's own doing.
         return QJsonObject{{"fileChecksum", JsonConverter::toJson(attachmentOf(8, 5, AttachmentState::Initial,
                                                                               QByteArray::fromHex("ABCD01")))
                                                 .value("fileChecksum")}};
     },
     R"({"fileChecksum": "abcd01"})"},
    {"RoomOfANonMemberWithoutLastMessage",
     [] {
         // A default relation means no membership and a default message means no last message: the
         // three flags come out false and "lastMessage" is left out altogether. The room's stored
         // name gives way to the display name passed in.
         return JsonConverter::toJson(Room(4, RoomType::Public, QStringLiteral("stored"), RoomProperties(), 50, 60),
                                      UserToRoomRelation(), QStringLiteral("Shown"), 3, TextMessage());
     },
     R"({"roomId": 4, "roomType": "Public", "displayName": "Shown", "createdUtc": 50, "lastModifiedUtc": 60,
         "unreadMessageCount": 3, "isArchived": false, "isPinned": false, "isModerator": false})"},
    {"RoomOfAMemberWithLastMessage",
     [] {
         // The archived flag stays unset, so the three flags do not all have the same value and a
         // mix-up with it would show. Of the last message only the id and the creation time are
         // expected.
         UserToRoomRelationProperties properties;
         properties.setPinned(true);
         properties.setModerator(true);
         QJsonObject form = JsonConverter::toJson(
             Room(4, RoomType::Private, QString(), RoomProperties(), 50, 60), UserToRoomRelation(3, 4, properties),
             QStringLiteral("Bob"), 0, messageOf(9, TextMessageType::Regular));
         return QJsonObject{{"roomType", form.value("roomType")},   {"isArchived", form.value("isArchived")},
                            {"isPinned", form.value("isPinned")},   {"isModerator", form.value("isModerator")},
                            {"lastMessage", form.value("lastMessage")}};
     },
     R"({"roomType": "Private", "isArchived": false, "isPinned": true, "isModerator": true,
         "lastMessage": {"messageId": 9, "createdUtc": 1000}})"},
    {"UserWithoutHashOrProfileAndTrimmedNickname",
     [] { return JsonConverter::toJson(userOf(QStringLiteral("  Bob "), QStringLiteral("Ann"), QString())); },
     R"({"userId": 3, "userName": "ann", "displayName": "Bob", "status": "Suspended", "isAdmin": true,
         "createdUtc": 10, "lastModifiedUtc": 20})"},
    {"UserDisplayNameFromFirstAndLastName",
     [] {
         // Without a nickname the first and last names are joined by a space. The row above has a
         // first name too, yet its nickname wins after trimming.
         return QJsonObject{{"displayName", JsonConverter::toJson(userOf(QString(), QStringLiteral("Ann"),
                                                                        QStringLiteral("Lee")))
                                                .value("displayName")}};
     },
     R"({"displayName": "Ann Lee"})"},
    {"UserDisplayNameFallsBackToUserName",
     [] {
         // A nickname of one space is empty once trimmed and there are no other names, so the last
         // choice is left, the user name "ann" from userOf().
         return QJsonObject{{"displayName",
                             JsonConverter::toJson(userOf(QStringLiteral(" "), QString(), QString())).value("displayName")}};
     },
     R"({"displayName": "ann"})"},
    {"RoomPermissionsOnlyTheGrantedRightIsTrue",
     [] {
         // Three rights leave the denied state, but only one comes out true. An inherited right is
         // written as false, just like a denied one, and the granted right to see presence
         // statuses has no member in the form at all.
         RoomPermissions permissions = RoomPermissions::allDenied();
         permissions.setCanSendTextMessagesInDiscussion(PermissionState::Granted);
         permissions.setCanShareScreen(PermissionState::Inherited);
         permissions.setUiCanSeeUserPresenceStatuses(PermissionState::Granted);
         return JsonConverter::toJson(permissions);
     },
     R"({"canSendMessagesInMainThread": false, "canSendMessagesInDiscussion": true,
         "canEditOrDeleteOwnMessagesInMainThread": false, "canEditOrDeleteOwnMessagesInDiscussion": false,
         "canAttachOrDeleteFilesInOwnMessagesInMainThread": false,
         "canAttachOrDeleteFilesInOwnMessagesInDiscussion": false, "canSendFilesIntoRoomInMainThread": false,
         "canSendFilesIntoRoomInDiscussion": false, "canReactToMessagesWithEmojiInMainThread": false,
         "canReactToMessagesWithEmojiInDiscussion": false, "canChangePropertiesOfUnrelatedIssues": false,
         "canRecordMeetings": false, "canUseIntercom": false, "canIntercomListen": false, "canIntercomTalk": false,
         "canIntercomWatchVideo": false, "canIntercomStreamVideo": false, "canShareScreen": false,
         "canSendNudge": false, "uiCanSeeWhoReadMessageInMainThread": false,
         "uiCanSeeWhoReadMessageInDiscussion": false, "uiCanSeeRoomSidebar": false, "canCreateIssues": false,
         "canCreateMeetings": false})"},
};

// The row's name becomes the end of the test's name, so it has to be unique in the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Forms, JsonConverterFormTest, ::testing::ValuesIn(formCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

struct ProfileCase
{
    const char* name;
    const char* json;
    std::function<void(UserProperties*)> expected;  // changes made to default properties
};

class JsonConverterProfileTest : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(JsonConverterProfileTest, ReadsTheProfile)
{
    // Starting from default properties, a row names only what changes, and a field that the
    // converter sets without being asked to still breaks the equality.
    UserProperties expected;
    GetParam().expected(&expected);
    EXPECT_EQ(JsonConverter::createUserPropertiesFrom(objectOf(GetParam().json)), expected);
}

// Values of the wrong type are passed over one by one and do not spoil the rest: the name 5 is
// dropped while "Lee" is kept, and the list ["1", 2, "3"] becomes "1", "3". The string "true" does
// not set a flag, and a day number with a fraction sets no date.
const ProfileCase profileCases[] = {
    {"EmptyObjectGivesDefaults", "{}", [](UserProperties*) {}},
    {"NonStringNameIsEmpty", R"({"firstName": 5, "lastName": "Lee"})",
     [](UserProperties* p) { p->setLastName(QStringLiteral("Lee")); }},
    {"NonStringListElementsAreSkipped", R"({"phoneNumbers": ["1", 2, "3"], "emailAddresses": "a@b"})",
     [](UserProperties* p) { p->setPhoneNumbers({QStringLiteral("1"), QStringLiteral("3")}); }},
    {"JulianDayGivesTheDate", R"({"dateOfBirthInJulianDay": 2451545})",
     [](UserProperties* p) { p->setDateOfBirth(QDate(2000, 1, 1)); }},
    {"NonIntegralJulianDayLeavesTheDateUnset", R"({"dateOfBirthInJulianDay": 2451545.5})", [](UserProperties*) {}},
    {"FlagsOnlyForJsonTrue", R"({"isUserFromDirectoryServer": "true", "isUserForcedToChangeItsPassword": true})",
     [](UserProperties* p) { p->setUserForcedToChangeItsPassword(true); }},
    {"AllStringFields",
     R"({"title": "Dr", "firstName": "Ann", "middleName": "M", "lastName": "Lee", "nickname": "al",
         "jobTitle": "t", "jobDepartment": "d", "jobDescription": "x", "socialProfileUrls": ["u"],
         "postalAddresses": ["p"], "personalGlobalPermissions": {"canCreateRooms": 1}})",
     [](UserProperties* p) {
         // The JSON of this row also holds "personalGlobalPermissions", which has no line here:
         // reading a profile must not take permissions from it.
         p->setTitle("Dr");
         p->setFirstName("Ann");
         p->setMiddleName("M");
         p->setLastName("Lee");
         p->setNickname("al");
         p->setJobTitle("t");
         p->setJobDepartment("d");
         p->setJobDescription("x");
         p->setSocialProfileUrls({"u"});
         p->setPostalAddresses({"p"});
     }},
};

INSTANTIATE_TEST_SUITE_P(Profiles, JsonConverterProfileTest, ::testing::ValuesIn(profileCases),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

// 1e300 has no fractional part, so a check for whole numbers alone would let it pass. It lies far
// beyond a 64-bit integer (about 9.2e18), where C++ leaves the conversion undefined, so the range
// has to be checked before converting.
TEST(JsonConverterTest, HugeJulianDayGivesNoDate)
{
    const UserProperties properties =
        JsonConverter::createUserPropertiesFrom(objectOf(R"({"dateOfBirthInJulianDay": 1e300})"));
    EXPECT_TRUE(properties.dateOfBirth().isNull());
}

}  // namespace
