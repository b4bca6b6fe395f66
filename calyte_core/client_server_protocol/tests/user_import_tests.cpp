/*
 * Checks how user records for an import are written to bytes, read back and shown as text, both
 * alone and inside the import request. record() builds filled-in records through the constructor,
 * while recordBody() writes the same seven items by hand, so that a test can bend the status item
 * or append more. listOf() packs such byte forms into the list that a request body carries. The
 * tables pair a body with the expected outcome of reading it and the log lines this leaves.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

const QString kPassword = QStringLiteral("hunter2");

// The status differs from the Active that a null record reports, so a status lost on the way would
// show.
UserToImport record(const QString& userName)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("Zoë"));
    return UserToImport(userName, kPassword, UserStatus::DeletionInProgress, true, properties, {9, 4}, {4});
}

// The byte form of one record with its status item and room lists as given, and items after.
Body recordBody(const std::function<void(Body*)>& status, const QList<qint64>& join = {9, 4, 9},
                const QList<qint64>& moderate = {4})
{
    // The order is fixed: user name, password, status, admin flag, properties, rooms to join,
    // rooms to moderate. The default join list 9, 4, 9 is unsorted and repeats an id, to show that
    // reading turns it into a set.
    Body body;
    body.string(QStringLiteral("zoe")).string(kPassword);
    // The caller writes this item because its type matters as much as its value: int8(2) reads,
    // int16(2) does not.
    status(&body);
    body.boolean(false).bytes(UserProperties().toByteArray()).int64List(join).int64List(moderate);
    return body;
}

QByteArray listOf(const QList<QByteArray>& items)
{
    // Items are packed unchecked, so an empty or malformed record can sit next to good ones.
    ArgList args;
    for (const QByteArray& item : items)
        args.appendByteArray(item);
    return args.data();
}

}  // namespace

TEST(UserImportTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(ImportUsersRequest(1, {record(QStringLiteral("zoe")), UserToImport(), record(QStringLiteral("al"))}),
                                   ImportUsersRequest(2, {}), ImportUsersResponse(3, ResponseError()));
}

TEST(UserImportTest, RecordForms)
{
    // A null record and an empty list both take zero bytes, so reading zero bytes has to succeed,
    // as the end of this test checks.
    EXPECT_TRUE(UserToImport().toByteArray().isEmpty());
    EXPECT_TRUE(UserToImport::toByteArray(QList<UserToImport>()).isEmpty());
    const QByteArray valid = ArgList(recordBody([](Body* b) { b->int8(2); })).data();

    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool isRead;
        QStringList log;
    };
    // Status 5 is logged but the record still reads, and an eighth item is ignored without a log
    // line. Six items, or a status of another integer width, make the read fail, and
    // fromByteArray() logs nothing then.
    const Case cases[] = {
        {"a record", valid, true, {}},
        {"status 5", ArgList(recordBody([](Body* b) { b->int8(5); })).data(), true, {QStringLiteral("Unexpected intValue: 5")}},
        {"an eighth item", ArgList(recordBody([](Body* b) { b->int8(2); }).int32(8)).data(), true, {}},
        {"an Int16 status", ArgList(recordBody([](Body* b) { b->int16(2); })).data(), false, {}},
        {"no moderated rooms", ArgList(Body().string(QStringLiteral("zoe")).string(kPassword).int8(2).boolean(false)
                                           .bytes(QByteArray()).int64List({9}))
                                   .data(),
         false, {}},
        {"bytes that are no list", QByteArray("\x7f"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        // The target starts out filled, so a failed read that had already written to it would be
        // noticed by its user name.
        UserToImport target = record(QStringLiteral("untouched"));
        EXPECT_EQ(UserToImport::fromByteArray(c.bytes, &target), c.isRead);
        EXPECT_EQ(log.messages(), c.log);
        if (!c.isRead) {
            EXPECT_EQ(target.userName(), QStringLiteral("untouched"));
            continue;
        }
        EXPECT_FALSE(target.isNull());
        EXPECT_EQ(target.userName(), QStringLiteral("zoe"));
        EXPECT_EQ(target.password(), kPassword);
        EXPECT_FALSE(target.isAdmin());
        EXPECT_EQ(target.roomIdsToJoin(), (FlatSet<qint64>{4, 9}));
        EXPECT_EQ(target.roomIdsToModerate(), (FlatSet<qint64>{4}));
    }
    // Starting from a filled record shows that reading zero bytes resets the target to null, with
    // status Active, instead of leaving the old values.
    UserToImport read = record(QStringLiteral("zoe"));
    ASSERT_TRUE(UserToImport::fromByteArray(valid, &read));
    EXPECT_EQ(read.userStatus(), UserStatus::DeletionInProgress);
    ASSERT_TRUE(UserToImport::fromByteArray(QByteArray(), &read));
    EXPECT_TRUE(read.isNull());
    EXPECT_EQ(read.userStatus(), UserStatus::Active);
}

TEST(UserImportTest, RequestBodies)
{
    const QByteArray valid = ArgList(recordBody([](Body* b) { b->int8(0); })).data();
    const QByteArray int16Status = ArgList(recordBody([](Body* b) { b->int16(0); })).data();
    // The inner lambda runs after this call has returned, so it must capture expected by value.
    const auto count = [](qsizetype expected) {
        return [expected](const ImportUsersRequest& m) { EXPECT_EQ(m.usersToImport().size(), expected); };
    };
    // One unreadable record voids the whole request: the good record before it is not kept, and
    // the count is 0.
    const ArgList badRecord = Body().int32(1).bytes(listOf({valid, int16Status}));
    const ArgList notAList = Body().int32(1).bytes("\x7f\x01");
    const ArgList stringItem = Body().int32(1).bytes(ArgList(Body().bytes(valid).string(QStringLiteral("zoe"))).data());
    message_test::expectBodyCases<ImportUsersRequest>({
        {"no records", Body().int32(1).bytes(QByteArray()), false, count(0), {}},
        {"a null record in place", Body().int32(1).bytes(listOf({valid, QByteArray(), valid})), false,
         [](const ImportUsersRequest& m) {
             // This must be an ASSERT, since the at() calls below need three entries. The empty
             // item counts as a null record and does not shift the one after it.
             ASSERT_EQ(m.usersToImport().size(), 3);
             EXPECT_FALSE(m.usersToImport().at(0).isNull());
             EXPECT_TRUE(m.usersToImport().at(1).isNull());
             EXPECT_EQ(m.usersToImport().at(2).userName(), QStringLiteral("zoe"));
         },
         {}},
        // The records hold passwords, so the list item is shown by size only.
        {"an Int16 status", badRecord, true, count(0),
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray.size()=%1]").arg(listOf({valid, int16Status}).size()))}},
        {"no item list", notAList, true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray.size()=2]"))}},
        {"a String second item", stringItem, true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray.size()=%1]").arg(ArgList(Body().bytes(valid).string(QStringLiteral("zoe"))).data().size()))}},
    });
    message_test::expectErrorResponses(ResponseError(QStringLiteral("refused")), {}, {NetworkMessageType::ImportUsersRequest});
}

TEST(UserImportTest, Texts)
{
    // The text gives only the number of records, null ones included, so neither names nor
    // passwords reach it.
    const ImportUsersRequest request(1, {record(QStringLiteral("zoe")), record(QStringLiteral("al")), UserToImport()});
    message_test::expectTexts({
        {request.toString(), "ImportUsersRequest[m_usersToImport.size()=3]"},
        {ImportUsersRequest().toString(), "ImportUsersRequest[Null]"},
        {ImportUsersResponse(2, ResponseError()).toString(),
         "ImportUsersResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
    });
}
