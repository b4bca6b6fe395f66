/*
 * Sends HTTP requests to the server that the base fixture provides and checks status, headers and
 * body of what comes back, for paging, attachments, avatars, lists, health, push payloads and
 * deletes. SetUp writes its data straight into the engines, so the requests under test are the
 * only traffic a test has to explain. getAs and deleteAs then speak for one user each time, with a
 * session that is opened on first use and kept in m_sessions. Where the answer alone cannot show
 * what happened, observers hooked into the server code record the native request or the converted
 * text. These hooks are shared static state, so each one is put back after use.
 */
#include "ArgList.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CalyteTestClient.h"
#include "GetAttachmentJsonRequestHandler.h"
#include "GetPushNotificationPayloadJsonRequestHandler.h"
#include "HttpToCalyteProtocolRequestHandler.h"
#include "NetworkMessageClasses.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"
#include "TextMessageUtil.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "WebClientOptions.h"
#include "WebApiServerFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

using namespace client_server_protocol;
using namespace http_request_processor_impl;
using test_support::CalyteTestClient;
using test_support::RawHttpResponse;
using test_support::waitFor;

namespace {

// Keeps the order of the array, so a comparison with the result checks sorting as well as content.
// An element without the key, or with something other than a number there, gives 0 instead of
// being dropped, and the list is always as long as the array.
QList<qint64> idsOf(const QJsonArray& array, const char* key)
{
    QList<qint64> ids;
    for (const QJsonValue& value : array)
        ids.append(value.toObject().value(QLatin1String(key)).toInteger());
    return ids;
}

// A plain 16 by 16 picture encoded in memory. The colour is what makes two users' pictures
// different, so that a test can tell whose was served.
QByteArray jpegOf(const QColor& color)
{
    // The buffer writes through a pointer into bytes, so bytes has to be declared before it and
    // live longer.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Records the protocol request of every bridged route.
class RequestRecorder
{
public:
    // Setting an observer returns the one that was there, and this is kept so that the destructor
    // can restore it. The lambda captures this, so a recorder has to stay where it was built for
    // as long as it is installed.
    RequestRecorder()
    {
        m_previous = HttpToCalyteProtocolRequestHandler::setRequestObserver([this](const Request& request) {
            // The type is compared before the cast, because the static_cast checks nothing itself.
            // The page request is copied into the list, so a test can read it after the exchange
            // has ended and the request is gone.
            m_types.append(request.type().name());
            if (request.type() == NetworkMessageType::TextMessagesInRoomRequest)
                m_pages.append(static_cast<const TextMessagesInRoomRequest&>(request));
        });
    }
    // Without this the next request would call into a destroyed recorder. Recorders that overlap
    // must end in the reverse order of their creation, as locals in nested scopes do.
    ~RequestRecorder() { HttpToCalyteProtocolRequestHandler::setRequestObserver(m_previous); }

    QList<QString> m_types;
    // Page requests in the order of their arrival; an empty list means that no request for a page
    // reached the bridge.
    QList<TextMessagesInRoomRequest> m_pages;

private:
    HttpToCalyteProtocolRequestHandler::RequestObserver m_previous;
};

// The push route's answer to a message whose author is gone, which storage cannot hold: deleting
// a user deletes its messages.
class GhostAuthorRoute : public HttpRequestHandler
{
public:
    // Skips the request half of the push route and hands a response made here to its second half.
    // Message 50 names user 99 as its author, while the fixture's users end at 4, so the lookup of
    // the author has to fail. The response is a local and is valid only during this call.
    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs&) override
    {
        const TextMessagesResponse response(
            1, TextMessageSet(TextMessage(50, 99, 4, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                          QStringLiteral("ghost"), TextMessageProperties(), 1, 1)));
        GetPushNotificationPayloadJsonRequestHandler().onCalyteResponse(context, &response);
    }
};

// Users admin (1), alice (2), bob (3) and carol (4, in no room); private room 4 of alice and bob,
// public room 5 of alice, bob and admin. In room 4: alice's message with a comment of bob's, and
// bob's message; attachment 5 "a b.txt" of alice's message with its file.
class WebApiReadRoutesTest : public WebApiServerFixture
{
protected:
    // The tests write some of these ids out in their paths, such as "/api/v1/rooms/4/messages" and
    // "/api/v1/attachments/5", so a change here has to be made there too. Message ids are
    // different: the engine hands them out, and they are kept in members.
    static constexpr qint64 BobId = 3;
    static constexpr qint64 CarolId = 4;
    static constexpr qint64 PrivateRoom = 4;
    static constexpr qint64 PublicRoom = 5;
    static constexpr qint64 AttachmentId = 5;
    // Sixteen different bytes, so that a shifted or shortened range shows in the body: from offset
    // 4 on it must read "456789abcdef".
    inline static const QByteArray FileBytes = "0123456789abcdef";

    // The order follows the references: room relations name users, messages name a room and an
    // author, the comment names alice's message, and so does the attachment.
    void SetUp() override
    {
        WebApiServerFixture::SetUp();
        // Only bob has a nickname, which lets the tests tell a display name from a user name:
        // alice sees her private room as "Bobby", while bob sees his as "alice".
        UserProperties bobProperties;
        bobProperties.setNickname(QStringLiteral("Bobby"));
        engine()->userEngine()->createUser(User(BobId, QStringLiteral("bob"), User::passwordHash(QStringLiteral("pw-bob")),
                                                UserStatus::Active, false, bobProperties, 1, 1));
        engine()->userEngine()->createUser(User(CarolId, QStringLiteral("carol"),
                                                User::passwordHash(QStringLiteral("pw-carol")), UserStatus::Active,
                                                false, UserProperties(), 1, 1));
        // The private room has no name of its own, so what a client shows for it has to come from
        // the other member.
        engine()->roomEngine()->createRoom(
            Room(PrivateRoom, RoomType::Private, QString(), RoomProperties(), 1, 1),
            UserToRoomRelationSet({relation(AliceId, PrivateRoom), relation(BobId, PrivateRoom)}));
        engine()->roomEngine()->createRoom(
            Room(PublicRoom, RoomType::Public, QStringLiteral("hall"), RoomProperties(), 1, 1),
            UserToRoomRelationSet(
                {relation(AliceId, PublicRoom), relation(BobId, PublicRoom), relation(AdminId, PublicRoom)}));
        TextMessageEngine* messages = engine()->textMessageEngine();
        // The third argument is the parent: 0 makes a top-level message, the id of another message
        // makes a comment on it. The comment is stored between the two top-level messages, so a
        // list that let it in would show it in the middle.
        m_aliceMessage = messages->createTextMessage(AliceId, PrivateRoom, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, QStringLiteral("hello"),
                                                     TextMessageProperties());
        m_bobComment = messages->createTextMessage(BobId, PrivateRoom, m_aliceMessage, TextMessageType::Regular,
                                                   TextMarkupType::TextPlain, QStringLiteral("a comment"),
                                                   TextMessageProperties());
        m_bobMessage = messages->createTextMessage(BobId, PrivateRoom, 0, TextMessageType::Regular,
                                                   TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                   TextMessageProperties());
        storeAttachment(AttachmentId, QStringLiteral("a b.txt"), FileBytes);
    }

    static UserToRoomRelation relation(qint64 userId, qint64 roomId)
    {
        return UserToRoomRelation(userId, roomId, UserToRoomRelationProperties());
    }

    // Creates both halves of an attachment, the record in the engine and the bytes in file
    // storage, each under the same id and always on alice's message in the private room. The size
    // in the record is taken from the bytes, so the two agree. A failed ASSERT_TRUE here returns
    // from this helper only; the calling test is marked as failed but runs on.
    void storeAttachment(qint64 attachmentId, const QString& fileName, const QByteArray& bytes)
    {
        engine()->attachmentEngine()->createAttachment(
            Attachment(attachmentId, m_aliceMessage, PrivateRoom, AttachmentState::ReadyForDownloadFromServerToClient,
                       fileName, bytes.size(), QByteArray(), AttachmentProperties(), 1, 1),
            true);
        ASSERT_TRUE(AttachmentFileStorage::instance(m_server.get())->setAttachment(attachmentId, bytes));
    }

    // Opens the user's session on the first request and uses it again afterwards, so the user must
    // exist by then. The path goes out as given, and callers percent-encode it themselves. Extra
    // header lines follow the session's line directly, so each has to bring its own line end, as
    // in "Range: bytes=4-\r\n".
    RawHttpResponse getAs(qint64 userId, const QString& path, const QByteArray& headerLines = QByteArray())
    {
        if (!m_sessions.contains(userId))
            m_sessions.insert(userId, createSession(userId));
        return exchange(get(path, bearer(m_sessions.value(userId)) + headerLines), BasicTimeoutMs);
    }

    // Writes the request out by hand, with the same sessions as getAs. The single line end after
    // the bearer line closes the header block, which works because that line already ends with its
    // own. There is no body and so no Content-Length.
    RawHttpResponse deleteAs(qint64 userId, const QString& path)
    {
        if (!m_sessions.contains(userId))
            m_sessions.insert(userId, createSession(userId));
        return exchange("DELETE " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n" + bearer(m_sessions.value(userId))
                            + "\r\n",
                        BasicTimeoutMs);
    }

    qint64 m_aliceMessage = 0;
    qint64 m_bobComment = 0;
    qint64 m_bobMessage = 0;
    // Sessions by user id, filled by getAs and deleteAs when a user first sends something.
    QMap<qint64, QByteArray> m_sessions;
};

// Checks how a query string becomes a native page request. A cursor that is missing or -1 becomes
// the end from which the direction starts: 0 going forward, the largest 64-bit number going back.
// A limit that is missing or -1 becomes the largest int. So "direction=back" alone asks for
// boundary Max64 and limit Max32, while "limit=7&cursor=17&parent=9" is passed on as it stands.
TEST_F(WebApiReadRoutesTest, PagingParametersBuildTheRequest)
{
    constexpr qint64 Max64 = std::numeric_limits<qint64>::max();
    constexpr int Max32 = std::numeric_limits<int>::max();
    struct Case
    {
        QString target;
        // A roomId of 0 stands for a comments request whose message does not exist. The comments
        // path names no room, so the route takes it from the message: room 4 for alice's message,
        // none for message 99.
        qint64 roomId, parentId, boundary;
        int limit;
        MessageFetchDirection direction;
    };
    const QString comments = QStringLiteral("/api/v1/messages/%1/comments").arg(m_aliceMessage);
    const QList<Case> cases = {
        {"/api/v1/rooms/4/messages", 4, 0, 0, Max32, MessageFetchDirection::Next},
        {"/api/v1/rooms/4/messages?direction=back", 4, 0, Max64, Max32, MessageFetchDirection::Previous},
        {"/api/v1/rooms/4/messages?direction=backward&cursor=-1&limit=-1", 4, 0, Max64, Max32,
         MessageFetchDirection::Previous},
        {"/api/v1/rooms/4/messages?direction=forward", 4, 0, 0, Max32, MessageFetchDirection::Next},
        {"/api/v1/rooms/4/messages?limit=7&cursor=17&parent=9", 4, 9, 17, 7, MessageFetchDirection::Next},
        {comments + "?direction=back&limit=3", PrivateRoom, m_aliceMessage, Max64, 3, MessageFetchDirection::Previous},
        {"/api/v1/messages/99/comments", 0, 99, 0, Max32, MessageFetchDirection::Next},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // A new recorder for each case, so the count below covers this case alone.
        RequestRecorder recorder;
        // The request for comments of message 99 is still built and passed on, with room 0, and
        // ends in a 404; the other cases find their page.
        EXPECT_EQ(getAs(AliceId, c.target).statusCode, c.roomId == 0 ? 404 : 200);
        // This has to stop the test on an empty list, since first() may not be called on one.
        ASSERT_EQ(recorder.m_pages.size(), 1);
        const TextMessagesInRoomRequest& request = recorder.m_pages.first();
        EXPECT_EQ(request.roomId(), c.roomId);
        EXPECT_EQ(request.parentTextMessageId(), c.parentId);
        EXPECT_EQ(request.boundaryTextMessageId(), c.boundary);
        EXPECT_EQ(request.maxTextMessagesLimit(), c.limit);
        EXPECT_EQ(request.direction(), c.direction);
    }
}

// A parameter of another form is named in a 400, and no page is asked for.
TEST_F(WebApiReadRoutesTest, PagingParametersOfAnotherFormAreRefusedByName)
{
    const QString comments = QStringLiteral("/api/v1/messages/%1/comments").arg(m_aliceMessage);
    // The values sit at the edges of what is accepted. Names of directions are case-sensitive, so
    // "Backward" fails where "backward" passes, and an empty value is not the same as a missing
    // one. Of the negative limits only -1 has a meaning, so -2 and -3 fail. 4294967296 is 2 to the
    // power of 32 and would become 0 if it were cut to 32 bits; -2147483648 is the lowest int,
    // whose negation does not fit an int. The room id of twenty nines is beyond 64 bits.
    const struct
    {
        QString target;
        QString errorText;
    } cases[] = {
        {"/api/v1/rooms/4/messages?direction=Backward", "Invalid 'direction' parameter"},
        {"/api/v1/rooms/4/messages?direction=", "Invalid 'direction' parameter"},
        {"/api/v1/rooms/4/messages?limit=abc", "Invalid 'limit' parameter"},
        {"/api/v1/rooms/4/messages?limit=4294967296", "Invalid 'limit' parameter"},
        {"/api/v1/rooms/4/messages?limit=-3", "Invalid 'limit' parameter"},
        {"/api/v1/rooms/4/messages?direction=back&limit=-2147483648", "Invalid 'limit' parameter"},
        {comments + "?limit=-2", "Invalid 'limit' parameter"},
        {"/api/v1/rooms/4/messages?cursor=abc&limit=3", "Invalid 'cursor' parameter"},
        {"/api/v1/rooms/4/messages?parent=x", "Invalid 'parent' parameter"},
        {"/api/v1/rooms/99999999999999999999/messages", "Cannot parse roomId"},
        {comments + "?direction=up", "Invalid 'direction' parameter"},
        {comments + "?cursor=1.5", "Invalid 'cursor' parameter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Installed before the request, so that a page request sent in spite of the 400 would be
        // caught.
        RequestRecorder recorder;
        const RawHttpResponse response = getAs(AliceId, c.target);
        EXPECT_EQ(response.statusCode, 400);
        EXPECT_EQ(errorTextOf(response), c.errorText);
        EXPECT_TRUE(recorder.m_pages.isEmpty());
    }
}

// Keeps the two lists apart: the room's messages hold no comments, and the comments route holds
// nothing else. The comment still leaves a trace in the first list, as the commentCount of its
// parent.
TEST_F(WebApiReadRoutesTest, MessagesListTopLevelOnlyAndCommentsOnlyComments)
{
    const QJsonObject page = jsonOf(getAs(AliceId, "/api/v1/rooms/4/messages"));
    EXPECT_EQ(page.value("roomId").toInteger(), PrivateRoom);
    const QJsonArray messages = page.value("messages").toArray();
    // Exact list in ascending order of ids. This stops the test on a mismatch, because the lines
    // below read element 0.
    ASSERT_EQ(idsOf(messages, "messageId"), (QList<qint64>{m_aliceMessage, m_bobMessage}));
    EXPECT_EQ(messages.at(0).toObject().value("commentCount").toInt(), 1);
    EXPECT_EQ(idsOf(messages.at(0).toObject().value("attachments").toArray(), "attachmentId"),
              QList<qint64>{AttachmentId});
    // Given a parent, the native page holds its comments, which this route leaves out.
    EXPECT_EQ(jsonOf(getAs(AliceId, QStringLiteral("/api/v1/rooms/4/messages?parent=%1").arg(m_aliceMessage)))
                  .value("messages")
                  .toArray(),
              QJsonArray());

    // Asked by bob, who is a member but not the author of the parent. The answer names the room
    // although the path holds only the message id.
    const QJsonObject comments =
        jsonOf(getAs(BobId, QStringLiteral("/api/v1/messages/%1/comments").arg(m_aliceMessage)));
    EXPECT_EQ(comments.value("roomId").toInteger(), PrivateRoom);
    EXPECT_EQ(comments.value("parentMessageId").toInteger(), m_aliceMessage);
    EXPECT_EQ(idsOf(comments.value("messages").toArray(), "messageId"), QList<qint64>{m_bobComment});

    // Carol is in no room.
    EXPECT_EQ(errorTextOf(getAs(CarolId, "/api/v1/rooms/4/messages")),
              QStringLiteral("Permission denied: user 4 is not a member of room 4."));
}

// One id, two answers: the path ending in the id gives a JSON description, and the path with the
// file name added gives the bytes. Being a member of the room is enough for both, as bob's request
// shows. The last part removes the file from disk, so whatever needs it has to come earlier.
TEST_F(WebApiReadRoutesTest, AttachmentFormFileRangeAndNameMismatches)
{
    const RawHttpResponse form = getAs(AliceId, "/api/v1/attachments/5");
    EXPECT_EQ(form.statusCode, 200);
    EXPECT_EQ(jsonOf(form).value("fileName").toString(), QStringLiteral("a b.txt"));
    EXPECT_EQ(jsonOf(form).value("attachmentId").toInteger(), AttachmentId);

    const RawHttpResponse file = getAs(BobId, "/api/v1/attachments/5/a%20b.txt");
    EXPECT_EQ(file.statusCode, 200);
    EXPECT_EQ(file.body, FileBytes);
    EXPECT_EQ(file.header("Content-Type"), QByteArray("text/plain"));
    // The name is sent twice, once quoted as it is and once in the extended form, where the space
    // becomes %20.
    EXPECT_EQ(file.header("Content-Disposition"), QByteArray("inline; filename=\"a b.txt\"; filename*=UTF-8''a%20b.txt"));
    EXPECT_EQ(file.header("Cache-Control"), QByteArray("private, max-age=86400"));
    EXPECT_EQ(file.header("X-Content-Type-Options"), QByteArray("nosniff"));
    EXPECT_EQ(file.header("Content-Length"), QByteArray::number(FileBytes.size()));

    // An open range that begins at offset 4: twelve of the sixteen bytes come back, with 206
    // instead of 200.
    const RawHttpResponse range = getAs(AliceId, "/api/v1/attachments/5/a%20b.txt", "Range: bytes=4-\r\n");
    EXPECT_EQ(range.statusCode, 206);
    EXPECT_EQ(range.body, FileBytes.mid(4));

    // The name in the path must match the stored one exactly, including its case. The 404 carries
    // no errorText, unlike the 400 below for a path whose name is empty.
    const RawHttpResponse otherCase = getAs(AliceId, "/api/v1/attachments/5/A%20B.TXT");
    EXPECT_EQ(otherCase.statusCode, 404);
    EXPECT_FALSE(jsonOf(otherCase).contains("errorText"));
    const RawHttpResponse slash = getAs(AliceId, "/api/v1/attachments/5/");
    EXPECT_EQ(slash.statusCode, 400);
    EXPECT_EQ(errorTextOf(slash), QStringLiteral("Wrong request path"));
    EXPECT_EQ(errorTextOf(getAs(CarolId, "/api/v1/attachments/5")),
              QStringLiteral("Permission denied: user 4 is not a member of room 4."));

    // Only the file goes; the record stays, so id, name and membership still pass and the failure
    // comes when the file is opened. The answer must then be JSON with its own Content-Type, not
    // the text/plain of the file that could not be sent.
    ASSERT_TRUE(QFile::remove(AttachmentFileStorage::instance(m_server.get())->attachmentFilePathName(AttachmentId)));
    const RawHttpResponse gone = getAs(AliceId, "/api/v1/attachments/5/a%20b.txt");
    EXPECT_EQ(gone.statusCode, 500);
    EXPECT_EQ(errorTextOf(gone), QStringLiteral("Cannot open attachment File for reading"));
    EXPECT_EQ(gone.header("Content-Type"), QByteArray("application/json"));
}

// The type follows from the file name and not from the content: all five files hold the same
// bytes, which look like HTML, and x.png is still served as image/png. The type then decides
// between inline and attachment.
TEST_F(WebApiReadRoutesTest, AttachmentFilesOfActiveTypesAreDownloadsAndUnknownOnesOctetStreams)
{
    struct Case
    {
        // Ids begin at 6 because SetUp has already used 5.
        qint64 id;
        QString name;
        // The name as it stands in the path and, again, in the filename* part of the expected
        // header.
        QByteArray encodedName;
        QByteArray contentType;
        QByteArray disposition;
    };
    // The fourth name holds a quote, a carriage return, a line feed and an accented letter. Each
    // becomes one underscore in the quoted form, hence "q____.pdf": the letter counts once
    // although it takes two bytes in UTF-8. In the encoded form those two bytes appear separately,
    // as %C3%A9.
    const QList<Case> cases = {
        {6, "x.html", "x.html", "text/html", "attachment; filename=\"x.html\"; filename*=UTF-8''x.html"},
        {7, "x.svg", "x.svg", "image/svg+xml", "attachment; filename=\"x.svg\"; filename*=UTF-8''x.svg"},
        {8, "x.png", "x.png", "image/png", "inline; filename=\"x.png\"; filename*=UTF-8''x.png"},
        {9, "q\"\r\n\xC3\xA9.pdf", "q%22%0D%0A%C3%A9.pdf", "application/pdf",
         "inline; filename=\"q____.pdf\"; filename*=UTF-8''q%22%0D%0A%C3%A9.pdf"},
        {10, "x.calyteunknown", "x.calyteunknown", "application/octet-stream",
         "attachment; filename=\"x.calyteunknown\"; filename*=UTF-8''x.calyteunknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encodedName.constData());
        storeAttachment(c.id, c.name, "<b>x</b>");
        const RawHttpResponse file =
            getAs(AliceId, QStringLiteral("/api/v1/attachments/%1/").arg(c.id) + QString::fromLatin1(c.encodedName));
        EXPECT_EQ(file.statusCode, 200);
        EXPECT_EQ(file.header("Content-Type"), c.contentType);
        // Counted as well as compared, because a line break from the name that reached the header
        // would end it early and start another line.
        EXPECT_EQ(file.headerCount("Content-Disposition"), 1);
        EXPECT_EQ(file.header("Content-Disposition"), c.disposition);
        EXPECT_EQ(file.header("X-Content-Type-Options"), QByteArray("nosniff"));
        // Of these files only the one of unknown type is answered with an ETag.
        EXPECT_EQ(file.headerCount("ETag"), c.contentType == "application/octet-stream" ? 1 : 0);
    }
}

// The steps build on each other: first nobody has a picture, then only alice, then bob too. The
// checks for an empty or missing avatar therefore have to come before the pictures are stored.
TEST_F(WebApiReadRoutesTest, AvatarsOfUsersAndPrivateRooms)
{
    const RawHttpResponse none = getAs(AliceId, "/api/v1/users/3/avatar.jpg");
    EXPECT_EQ(none.statusCode, 200);
    EXPECT_EQ(none.header("Content-Length"), QByteArray("0"));
    EXPECT_TRUE(none.body.isEmpty());
    // A user without picture has an empty avatar; one that does not exist, none.
    const RawHttpResponse unknown = getAs(AliceId, "/api/v1/users/999/avatar.jpg");
    EXPECT_EQ(unknown.statusCode, 404);
    // Compares the whole object, so an errorText added to this answer would fail here.
    EXPECT_EQ(jsonOf(unknown), QJsonObject({{"httpStatusCode", 404}}));

    // Without any other member's picture the private room has no avatar, the requester's own
    // picture notwithstanding.
    engine()->userPictureEngine()->createOrUpdateUserPicture(AliceId, jpegOf(Qt::red), UserPictureProperties());
    EXPECT_EQ(getAs(AliceId, "/api/v1/rooms/4/avatar.jpg").statusCode, 404);
    engine()->userPictureEngine()->createOrUpdateUserPicture(BobId, jpegOf(Qt::blue), UserPictureProperties());
    // The routes serve the thumbnail that the engine keeps, so the expected bytes are read from
    // there and not taken from jpegOf. It must not be empty, or the comparisons below could pass
    // with two empty bodies.
    const QByteArray bobThumbnail = engine()->userPictureEngine()->findUserThumbnailByUserId(BobId);
    ASSERT_FALSE(bobThumbnail.isEmpty());

    const RawHttpResponse user = getAs(AliceId, "/api/v1/users/3/avatar.jpg");
    EXPECT_EQ(user.statusCode, 200);
    EXPECT_EQ(user.body, bobThumbnail);
    EXPECT_EQ(user.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_EQ(user.header("Content-Disposition"), QByteArray("inline; filename=\"avatar.jpg\""));

    // The same path gives different pictures: alice receives bob's and bob receives alice's.
    const RawHttpResponse room = getAs(AliceId, "/api/v1/rooms/4/avatar.jpg");
    EXPECT_EQ(room.statusCode, 200);
    EXPECT_EQ(room.body, bobThumbnail);
    EXPECT_EQ(getAs(BobId, "/api/v1/rooms/4/avatar.jpg").body,
              engine()->userPictureEngine()->findUserThumbnailByUserId(AliceId));
    // A public room has no avatar, even though two of its members have pictures by now.
    EXPECT_EQ(getAs(AliceId, "/api/v1/rooms/5/avatar.jpg").statusCode, 404);
}

// The same two lists asked for by different users. Rooms are those the requester belongs to, and a
// private room carries the name of the other member. Users are those who share a room with the
// requester, plus the requester; an administrator gets everyone.
TEST_F(WebApiReadRoutesTest, RoomsAndUsersAsEachRequesterSeesThem)
{
    const QJsonArray aliceRooms = jsonOf(getAs(AliceId, "/api/v1/rooms")).value("rooms").toArray();
    ASSERT_EQ(idsOf(aliceRooms, "roomId"), (QList<qint64>{PrivateRoom, PublicRoom}));
    const QJsonObject privateForAlice = aliceRooms.at(0).toObject();
    EXPECT_EQ(privateForAlice.value("displayName").toString(), QStringLiteral("Bobby"));
    EXPECT_EQ(privateForAlice.value("roomType").toString(), QStringLiteral("Private"));
    EXPECT_EQ(privateForAlice.value("lastMessage").toObject().value("messageId").toInteger(), m_bobMessage);
    // Nothing was written in the public room, and the key is then left out instead of being null.
    EXPECT_FALSE(aliceRooms.at(1).toObject().contains("lastMessage"));

    // The same room as above, seen from the other side; alice has no nickname, so her user name is
    // shown.
    const QJsonObject privateForBob = jsonOf(getAs(BobId, "/api/v1/rooms")).value("rooms").toArray().at(0).toObject();
    EXPECT_EQ(privateForBob.value("displayName").toString(), QStringLiteral("alice"));
    // Each gets its own unread counts: the stored messages have no read times.
    EXPECT_EQ(privateForAlice.value("unreadMessageCount").toInt(),
              engine()->textMessageEngine()->unreadTextMessagesSummaryByUserId(AliceId).unreadTextMessagesByRoomCount(
                  PrivateRoom));
    EXPECT_EQ(privateForBob.value("unreadMessageCount").toInt(),
              engine()->textMessageEngine()->unreadTextMessagesSummaryByUserId(BobId).unreadTextMessagesByRoomCount(
                  PrivateRoom));

    EXPECT_EQ(jsonOf(getAs(CarolId, "/api/v1/rooms")).value("rooms").toArray(), QJsonArray());
    EXPECT_EQ(idsOf(jsonOf(getAs(CarolId, "/api/v1/users")).value("users").toArray(), "userId"),
              QList<qint64>{CarolId});
    // Admin is in this list through the public room and bob through both. Carol shares no room
    // with alice and is missing, but appears in the administrator's list below.
    EXPECT_EQ(idsOf(jsonOf(getAs(AliceId, "/api/v1/users")).value("users").toArray(), "userId"),
              (QList<qint64>{AdminId, AliceId, BobId}));
    const QJsonArray allUsers = jsonOf(getAs(AdminId, "/api/v1/users")).value("users").toArray();
    EXPECT_EQ(idsOf(allUsers, "userId"), (QList<qint64>{AdminId, AliceId, BobId, CarolId}));
    EXPECT_FALSE(allUsers.at(0).toObject().contains("passwordHash"));
}

TEST_F(WebApiReadRoutesTest, HealthForAnAdministratorOnlyAndPermissionsOfTheRequester)
{
    const QJsonObject health = jsonOf(getAs(AdminId, "/api/v1/server-health"));
    // The size and the loop work together: the loop shows that the fourteen keys are there, the
    // size that there are no others. A new health value has to be added to both.
    EXPECT_EQ(health.size(), 15) << QJsonDocument(health).toJson().constData();  // 14 and "httpStatusCode"
    for (const char* key : {"uptime", "timestamp", "totalDiskSpace", "diskSpaceUsedByDatabase",
                            "diskSpaceUsedByAttachments", "totalRam", "freeRam", "ramUsedByCurrentProcess",
                            "totalCpuUsage", "cpuUsageByCurrentProcess", "cpuUsageByMainThread", "serverVersion",
                            "minProtocolVersion", "maxProtocolVersion"})
        EXPECT_TRUE(health.contains(QLatin1String(key))) << key;
    EXPECT_EQ(errorTextOf(getAs(AliceId, "/api/v1/server-health")),
              QStringLiteral("Permission denied: Admin rights required."));

    const QJsonObject permissions = jsonOf(getAs(AliceId, "/api/v1/room-permissions/4"));
    EXPECT_EQ(permissions.value("roomPermissions").toObject().value("roomId").toInteger(), PrivateRoom);
    // Pins the number of permissions in the answer, so one added or removed has to be changed here
    // as well.
    EXPECT_EQ(permissions.value("roomPermissions").toObject().value("permissions").toObject().size(), 24);

    // This number is too large for a signed 64-bit integer, whose maximum is 9223372036854775807,
    // but would fit an unsigned one. It has to be refused and must not wrap around to a negative
    // id. The delete route below is held to the same rule.
    const RawHttpResponse longId = getAs(AliceId, "/api/v1/room-permissions/12345678901234567890");
    EXPECT_EQ(longId.statusCode, 400);
    EXPECT_EQ(errorTextOf(longId), QStringLiteral("Cannot parse roomId"));
    const RawHttpResponse longDelete = deleteAs(AliceId, "/api/v1/messages/12345678901234567890");
    EXPECT_EQ(longDelete.statusCode, 400);
    EXPECT_EQ(errorTextOf(longDelete), QStringLiteral("Cannot parse textMessageId"));
}

// Follows one message from its stored markdown to the payload, then an answer whose author cannot
// be found, then an id without a message. The last two run after the options have changed, so the
// requests that need the usual options come first.
TEST_F(WebApiReadRoutesTest, PushPayloadOfAMessage)
{
    TextMessageEngine* messages = engine()->textMessageEngine();
    // A tag is stored with the user's id, here "@user#3 ", and must come out as "@bob": the user
    // name, not the nickname "Bobby".
    const QString tagged = QStringLiteral("@user#%1 ").arg(BobId);
    const qint64 markdown = messages->createTextMessage(
        AliceId, PrivateRoom, 0, TextMessageType::Regular, TextMarkupType::TextMarkdown,
        QStringLiteral("**bold**\n\n") + tagged + QString(300, QLatin1Char('x')), TextMessageProperties());
    const QJsonObject payload =
        jsonOf(getAs(BobId, QStringLiteral("/api/v1/push-notification/%1").arg(markdown))).value("payload").toObject();
    EXPECT_EQ(payload.value("type").toInt(), 2);
    EXPECT_EQ(payload.value("serverId").toString(),
              QString::fromLatin1(engine()->serverPropertyEngine()->serverId().toHex()));
    EXPECT_EQ(payload.value("roomId").toInteger(), PrivateRoom);
    EXPECT_EQ(payload.value("textMessageId").toInteger(), markdown);
    EXPECT_EQ(payload.value("senderUserId").toInteger(), AliceId);
    EXPECT_EQ(payload.value("recipientUserId").toInteger(), BobId);
    EXPECT_EQ(payload.value("title").toString(), QStringLiteral("alice"));
    const QString body = payload.value("body").toString();
    // The asterisks are gone, the blank line between the paragraphs has become a space and the tag
    // is resolved.
    EXPECT_TRUE(body.trimmed().startsWith(QStringLiteral("bold @bob xxx"))) << body.toStdString();
    // Ties the route to the shared conversion, so that any shortening of the 300 letters is judged
    // by the same code and not by a length written here.
    EXPECT_EQ(body, TextMessageUtil(engine()).plainTextBody(messages->findTextMessageByTextMessageId(markdown)));

    // An author that is no more (deleting a user deletes its messages); served while the Web API
    // is switched off.
    m_webApi->appendRouteForTests({HttpRequestMethod::Get, QStringLiteral("/api/v1/test/ghost"),
                                   RouteAuthentication::Required, WhenWebApiOff::Served,
                                   std::make_shared<GhostAuthorRoute>()});
    // The options are read back from their serialized form, so the order of these two values
    // matters.
    ArgList webApiOff;
    webApiOff.appendBool(false);
    webApiOff.appendBool(true);
    engine()->serverPropertyEngine()->setWebClientOptions(WebClientOptions::fromByteArray(webApiOff.data()));
    const QJsonObject ghostPayload =
        jsonOf(getAs(AliceId, QStringLiteral("/api/v1/test/ghost"))).value("payload").toObject();
    // The missing author only changes the title; the text of the message is still delivered.
    EXPECT_EQ(ghostPayload.value("title").toString(), QStringLiteral("Unknown User"));
    EXPECT_EQ(ghostPayload.value("body").toString(), QStringLiteral("ghost"));
    // Sent while the Web API is off: the answer names the id, so it comes from the push route
    // itself.
    const RawHttpResponse missing = getAs(AliceId, "/api/v1/push-notification/999");
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(errorTextOf(missing), QStringLiteral("No message with id 999."));
}

// A push body needs little text, so converting a huge message in full would be wasted work. The
// observer shows how much was really handed to the conversion, which the payload cannot.
TEST_F(WebApiReadRoutesTest, PushPayloadConvertsABoundedPrefixOfALongMarkdownText)
{
    QString text;
    // The line has 32 characters, so the loop ends after 12800 of them with exactly 409600.
    while (text.size() < 400 * 1024)
        text += QStringLiteral("*word* and more words in a line\n");
    const qint64 id = engine()->textMessageEngine()->createTextMessage(
        AliceId, PrivateRoom, 0, TextMessageType::Regular, TextMarkupType::TextMarkdown, text, TextMessageProperties());
    QStringList inputs;
    // The lambda refers to the local list, so it may not stay installed beyond this test.
    const auto previous = TextMessageUtil::setConversionObserver([&](const QString& input) { inputs.append(input); });
    const QJsonObject payload =
        jsonOf(getAs(BobId, QStringLiteral("/api/v1/push-notification/%1").arg(id))).value("payload").toObject();
    // Restored before the first ASSERT, because a failing one returns at once and would leave the
    // observer pointing at a dead list.
    TextMessageUtil::setConversionObserver(previous);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_LE(inputs.first().size(), TextMessageUtil::kMaxConvertedUnits);
    // The cut falls on the last line break within the limit, and the break itself is left out.
    // With a limit of 100, for example, the breaks are at 31, 63 and 95, the search starts at 99,
    // and 95 characters are converted.
    EXPECT_EQ(inputs.first(), text.left(text.lastIndexOf(QLatin1Char('\n'), TextMessageUtil::kMaxConvertedUnits - 1)));
    EXPECT_TRUE(payload.value("body").toString().trimmed().startsWith(QStringLiteral("word and more words")));
}

// Deletes over HTTP must also reach members who are connected through the native protocol, so bob
// logs in there first and his connection is watched at the end.
TEST_F(WebApiReadRoutesTest, DeletesAnswerEmptyAndTellTheMembersNativeConnection)
{
    CalyteTestClient bob;
    ASSERT_TRUE(bob.connectToServer(port()));
    ASSERT_NE(bob.handshake(), nullptr);
    bob.send(LoginRequest(Request::nextRequestId(), QStringLiteral("bob"), QStringLiteral("pw-bob"),
                          ClientType::LinuxDesktop, QString(), false));
    // Waiting for the login answer makes sure that bob's connection belongs to him before anything
    // is deleted; otherwise the event could be sent while nobody is there to receive it.
    ASSERT_NE(bob.waitFor<LoginResponse>(BasicTimeoutMs), nullptr);

    // Membership is not enough to delete: alice is in the room, but the message is bob's.
    const RawHttpResponse foreign = deleteAs(AliceId, QStringLiteral("/api/v1/messages/%1").arg(m_bobMessage));
    EXPECT_EQ(foreign.statusCode, 403);
    EXPECT_EQ(errorTextOf(foreign), QStringLiteral("Permission denied: Requester is not the owner of this text message."));

    // Done while alice's message still exists, so that the attachment is removed by its own route.
    const RawHttpResponse attachment = deleteAs(AliceId, "/api/v1/attachments/5");
    EXPECT_EQ(attachment.statusCode, 200);
    EXPECT_EQ(jsonOf(attachment), QJsonObject({{"httpStatusCode", 200}}));
    EXPECT_TRUE(engine()->attachmentEngine()->findAttachmentByAttachmentId(AttachmentId).isNull());

    const RawHttpResponse deleted = deleteAs(AliceId, QStringLiteral("/api/v1/messages/%1").arg(m_aliceMessage));
    EXPECT_EQ(deleted.statusCode, 200);
    EXPECT_EQ(jsonOf(deleted), QJsonObject({{"httpStatusCode", 200}}));
    // Its comment goes first.
    EXPECT_TRUE(waitFor(
        [&] {
            // Events arrive on their own time, so the whole list is searched on each attempt.
            // Comparing the id skips the event of the comment, which belongs to the same delete
            // but names another message.
            for (const auto& message : bob.messages()) {
                if (message->type() == NetworkMessageType::TextMessageDeletedEvent
                    && message.staticCast<TextMessageDeletedEvent>()->textMessageId() == m_aliceMessage)
                    return true;
            }
            return false;
        },
        BasicTimeoutMs));
}

}  // namespace
