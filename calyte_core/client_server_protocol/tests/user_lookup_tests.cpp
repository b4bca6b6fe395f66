/*
 * Checks the messages that create a user, fetch users by id and search for users. user() and
 * profile() supply sample objects, and userIds() reduces a list of users to its ids so that order
 * can be compared. The same encoded list is given to the fetch and search responses, because one
 * reads it as a set and the other as an ordered list. Nested data that cannot be read leaves two
 * log lines: one from the inner reader, then one for the whole message.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using client_server_protocol_impl::UserSerializer;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The two time values differ by one millisecond, so swapping them would show in a round trip.
User user(qint64 userId)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("Zoë"));
    properties.setEmailAddress(QStringLiteral("zoe@example.org"));
    return User(userId, QStringLiteral("user%1").arg(userId), QString(), UserStatus::Active, false, properties,
                1700000000000, 1700000000001);
}

// One property is set, which makes the result differ from the default UserProperties() that an
// unreadable profile falls back to.
UserProperties profile()
{
    UserProperties properties;
    properties.setJobTitle(QStringLiteral("Engineer"));
    return properties;
}

// The order of the list is kept, as the tests rely on it to tell 7, 3 from 3, 7.
QList<qint64> userIds(const QList<User>& users)
{
    QList<qint64> ids;
    for (const User& u : users)
        ids.append(u.userId());
    return ids;
}

}  // namespace

TEST(UserLookupTest, SamplesRoundTrip)
{
    // The failed creation carries a null user next to its error. The search phrase has spaces at
    // both ends, which reading must leave in place.
    message_test::expectRoundTrips(
        CreateUserRequest(1, QStringLiteral("alice"), QStringLiteral("hunter2"), profile()),
        CreateUserResponse(2, ResponseError(), user(7)),
        CreateUserResponse(3, ResponseError(QStringLiteral("Cannot create user")), User()),
        UsersByUserIdsRequest(4, FlatSet<qint64>{7, 3}), UsersByUserIdsResponse(5, UserSet({user(7), user(3)})),
        UsersByUserIdsResponse(6, UserSet()), SearchUserRequest(7, QStringLiteral(" Zo ")),
        SearchUserResponse(8, UserList({user(7), user(3)})));
}

TEST(UserLookupTest, CreateUserBodies)
{
    // A new body is made on each call, so what one case appends does not reach the next.
    const auto head = [] { return Body().int32(1).string(QStringLiteral("alice")).string(QStringLiteral("hunter2")); };
    // The profile item is optional. If it is missing, has another type or cannot be decoded, the
    // request still reads, with default properties and no log line.
    const auto defaultProfile = [](const CreateUserRequest& m) {
        EXPECT_EQ(m.userName(), QStringLiteral("alice"));
        EXPECT_EQ(m.password(), QStringLiteral("hunter2"));
        EXPECT_EQ(m.userProperties(), UserProperties());
    };
    // Request id, name and password are required with their exact types. When one is wrong, the
    // log line gives the later items by type and size only, since a misplaced password could be in
    // any of them: "hunter2" shows as String.size()=7.
    message_test::expectBodyCases<CreateUserRequest>({
        {"three items", head(), false, defaultProfile, {}},
        {"an Int32 fourth item", head().int32(5), false, defaultProfile, {}},
        {"a fourth item that is no properties blob", head().bytes("\x01\x02"), false, defaultProfile, {}},
        {"a profile", head().bytes(profile().toByteArray()), false,
         [](const CreateUserRequest& m) { EXPECT_EQ(m.userProperties(), profile()); }, {}},
        {"no password", Body().int32(1).string(QStringLiteral("alice")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, String.size()=5]"))}},
        {"an Int32 password", Body().int32(1).string(QStringLiteral("alice")).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, String.size()=5, Int32.size()=4]"))}},
        {"a mistyped name and fourth item: the password stays hidden",
         Body().int32(1).int32(2).string(QStringLiteral("hunter2")).int32(3), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int32.size()=4, String.size()=7, Int32.size()=4]"))}},
    });

    // This user blob holds only the user id at index 0, so the user reader stops at index 1, where
    // it expects a string. An empty blob is different: it reads as a null user and the response
    // stays valid.
    const ArgList badUser = Body().int32(2).bytes(QByteArray()).bytes(ArgList(Body().int64(7)).data());
    message_test::expectBodyCases<CreateUserResponse>({
        {"an empty user", Body().int32(2).bytes(QByteArray()).bytes(QByteArray()), false,
         [](const CreateUserResponse& m) { EXPECT_TRUE(m.createdUser().isNull()); }, {}},
        {"a user cut short", badUser, true, nullptr,
         {QStringLiteral("\"Cannot read QString by index 1\""), wrongArgs(badUser.toString())}},
    });
}

TEST(UserLookupTest, UserListBodies)
{
    // User 7 is written before user 3, out of id order, so that the set and the list give
    // different results.
    const QByteArray sevenThenThree = UserSerializer::toByteArray(QList<User>{user(7), user(3)});
    // These bytes cannot be opened as a list at all, while itemNotBytes below opens as one and
    // then fails on its first item, an Int64 in place of a ByteArray.
    const ArgList notAList = Body().int32(5).bytes("\x7f");
    const ArgList itemNotBytes = Body().int32(5).bytes(ArgList(Body().int64(7)).data());
    message_test::expectBodyCases<UsersByUserIdsRequest>({
        {"repeated ids", Body().int32(4).int64List({5, 3, 5}), false,
         [](const UsersByUserIdsRequest& m) { EXPECT_EQ(m.userIds(), (FlatSet<qint64>{3, 5})); }, {}},
    });
    message_test::expectBodyCases<UsersByUserIdsResponse>({
        {"7 and 3 read as a set", Body().int32(5).bytes(sevenThenThree), false,
         [](const UsersByUserIdsResponse& m) { EXPECT_EQ(userIds(m.users().list()), (QList<qint64>{3, 7})); }, {}},
        {"no users", Body().int32(5).bytes(QByteArray()), false,
         [](const UsersByUserIdsResponse& m) { EXPECT_TRUE(m.users().isEmpty()); }, {}},
        {"bytes that are no list", notAList, true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""), wrongArgs(notAList.toString())}},
        {"an item that is no ByteArray", itemNotBytes, true, nullptr,
         {QStringLiteral("\"Cannot read QByteArray by index 0\""), wrongArgs(itemNotBytes.toString())}},
    });
    // A search result keeps the order in which it was sent, so it must not be stored as a set: 7,
    // 3 stays 7, 3 here, where the fetch response gives 3, 7.
    message_test::expectBodyCases<SearchUserResponse>({
        {"7 and 3 keep their order", Body().int32(8).bytes(sevenThenThree), false,
         [](const SearchUserResponse& m) { EXPECT_EQ(userIds(m.foundUsers()), (QList<qint64>{7, 3})); }, {}},
        {"no users", Body().int32(8).bytes(QByteArray()), false,
         [](const SearchUserResponse& m) { EXPECT_TRUE(m.foundUsers().isEmpty()); }, {}},
        {"bytes that are no list", notAList, true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""), wrongArgs(notAList.toString())}},
    });
    // Neither list response writes an error item.
    EXPECT_EQ(SearchUserResponse(8, UserList()).toArgs().data(), ArgList(Body().int32(8).bytes(QByteArray())).data());
    // An empty set still takes up an item, a ByteArray of zero bytes, so the body has two items
    // and not one.
    EXPECT_EQ(UsersByUserIdsResponse(8, UserSet()).toArgs().data(), ArgList(Body().int32(8).bytes(QByteArray())).data());
    message_test::expectErrorResponses(ResponseError(QStringLiteral("refused")), {},
                                       {NetworkMessageType::CreateUserRequest, NetworkMessageType::UsersByUserIdsRequest,
                                        NetworkMessageType::SearchUserRequest});
}

TEST(UserLookupTest, Texts)
{
    // The request id is part of this string, so the responses compared with it below are built
    // with id 5. The list responses show the error in their text although they do not send one.
    const QString noError = QStringLiteral("m_requestId=5, m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // The password appears only as its length, 7. Fetched users are listed by id in sorted order,
    // while search results are given as a number only.
    message_test::expectTexts({
        {CreateUserRequest(1, QStringLiteral("alice"), QStringLiteral("hunter2"), profile()).toString(),
         "CreateUserRequest[m_userName=alice, m_password.length()=7, m_userProperties=" + profile().toString() + "]"},
        {CreateUserRequest().toString(), "CreateUserRequest[Null]"},
        {CreateUserResponse(5, ResponseError(), user(7)).toString(),
         "CreateUserResponse[" + noError + ", m_createdUser=" + user(7).toString() + "]"},
        {UsersByUserIdsRequest(4, FlatSet<qint64>{5, 3}).toString(), "UsersByUserIdsRequest[requestId()=4, m_userIds={3,5}]"},
        {UsersByUserIdsResponse(5, UserSet({user(7), user(3)})).toString(),
         "UsersByUserIdsResponse[" + noError + ", m_users=QString UserSet[3, 7]]"},
        {SearchUserRequest(7, QStringLiteral("zo")).toString(), "SearchUserRequest[m_searchPhrase=zo]"},
        {SearchUserResponse(5, UserList({user(7), user(3)})).toString(),
         "SearchUserResponse[" + noError + ", m_foundUsers.size()=2]"},
    });
}
