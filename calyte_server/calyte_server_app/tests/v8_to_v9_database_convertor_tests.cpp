/*
 * Checks that a version-8 database is converted into a version-9 file beside it, with the old file
 * left byte for byte as it was. Helpers build the old serialized blobs, V8Fixture writes them into
 * old tables through Qt SQL, and the test fixture runs the convertor on the directory. Results are
 * read back as quoted SQL text and also as records through the storage classes, while the two
 * static parsers get damaged input directly. Many checks compare exact log lines, so a LogCapture
 * has to exist before the call it watches. The new file may appear only once a conversion has
 * succeeded.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "StorageImpl.h"
#include "TestUtil.h"
#include "V8ToV9DatabaseConvertor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

const QString kV8Name = QStringLiteral("calyte_server_database_v8.db");
const QString kV9Name = QStringLiteral("calyte_server_database_v9.db");
// The name of the unfinished conversion. The tests expect no file of this name after a run,
// whether it succeeded or failed.
const QString kTemporaryName = QStringLiteral("calyte_server_database_v9.db.converting");

// Gives the eight bytes with the lowest first on any machine: 777 is 0x0309 and becomes 09 03
// followed by six zero bytes.
QByteArray le64(qint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A profile field of the old form: Int16 key, then the value appended by the caller.
QByteArray field(qint16 key, const std::function<void(ArgList&)>& appendValue)
{
    ArgList args;
    args.appendInt16(key);
    appendValue(args);
    return args.data();
}

QByteArray textField(qint16 key, const QString& text)
{
    return field(key, [&](ArgList& a) { a.appendString(text); });
}

// Each element is wrapped as one byte array of an outer list, so a reader can pass over an element
// it cannot parse and still find the next one.
QByteArray listOf(const QList<QByteArray>& elements)
{
    ArgList args;
    for (const QByteArray& e : elements)
        args.appendByteArray(e);
    return args.data();
}

QByteArray fullProfile()
{
    QList<QByteArray> fields;
    const QStringList texts{"Dr", "Ann", "B.", "Smith", "annie"};
    // Keys count from 1 while the list counts from 0: "Dr" gets key 1 and "annie" key 5.
    for (int i = 0; i < texts.size(); ++i)
        fields << textField(qint16(i + 1), texts.at(i));
    // The date is stored as a Julian day number, which for 1 January 2000 is 2451545.
    fields << field(6, [](ArgList& a) { a.appendInt64(QDate(2000, 1, 1).toJulianDay()); });
    fields << textField(7, "Boss") << textField(8, "Sales") << textField(9, "Sells");
    fields << field(10, [](ArgList& a) { a.appendStringList({"123", "456"}); });
    fields << field(11, [](ArgList& a) { a.appendStringList({"ann@x.org", "a2@x.org", "a3@x.org"}); });
    fields << field(12, [](ArgList& a) { a.appendStringList({"https://x.org/ann"}); });
    fields << field(13, [](ArgList& a) { a.appendStringList({"Main St 1"}); });
    fields << textField(2, "Anne");  // a key given twice takes the later value
    return listOf(fields);
}

// A message's old metadata form: Int8 keys and their values, back to back.
QByteArray metadata(const std::function<void(ArgList&)>& append)
{
    ArgList args;
    append(args);
    return args.data();
}

// Keys and data alternate in one flat list, so the second pair starts at position 2. The parser's
// warnings count positions in this way.
QByteArray metadataProperties(const QList<QPair<qint16, QByteArray>>& pairs)
{
    ArgList args;
    for (const auto& pair : pairs) {
        args.appendInt16(pair.first);
        args.appendByteArray(pair.second);
    }
    return args.data();
}

QByteArray readTimestamps(qint64 userId, qint64 readUtcMillis)
{
    TextMessageReadTimestamps timestamps;
    timestamps.insert(userId, readUtcMillis);
    return timestamps.toByteArray();
}

// Holds each metadata key from 1 to 6 once with a value of the right type, so the conversion test
// expects every one of them to arrive and no warning to be logged.
QByteArray fullMetadata()
{
    return metadata([](ArgList& a) {
        a.appendInt8(1);
        a.appendInt16(TextMessageType::Issue);
        a.appendInt8(2);
        a.appendByteArray(DateTimeDuration(5000, 600).toByteArray());
        a.appendInt8(3);
        a.appendInt8(IssueStatus::Done);
        a.appendInt8(4);
        a.appendInt8(IssueType::Bug);
        a.appendInt8(5);
        // The old form has a single Int64 here, which the new record turns into a set of
        // assignees, {3}.
        a.appendInt64(3);
        a.appendInt8(6);
        // Property 1 is an edit time in its first eight bytes; the "tail" behind it must not
        // change the 777 that is read. Property 3 is passed over without a warning, unlike key 4
        // in the test of damaged metadata.
        a.appendByteArray(metadataProperties(
            {{1, le64(777) + QByteArray("tail")}, {2, readTimestamps(2, 55)}, {3, QByteArray("any")}}));
    });
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A version-8 database written through Qt SQL on a connection of its own.
class V8Fixture
{
public:
    // SQLite creates the file when it is opened and missing. The connection name is one constant,
    // so only one fixture may live at a time.
    explicit V8Fixture(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~V8Fixture()
    {
        // Closed through a temporary handle that is gone by the end of the statement. Qt warns
        // that a connection is still in use if a handle or query outlives its removal, which is
        // also why the queries below are local to their methods.
        QSqlDatabase::database(kConnection).close();
        QSqlDatabase::removeDatabase(kConnection);
    }

    void exec(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        EXPECT_TRUE(query.exec(sql)) << qPrintable(sql) << qPrintable(query.lastError().text());
    }

    // The statement names no columns, so the values must cover the whole row in table order. The
    // table's name is put in as text, since SQL binds only values: two values for ROOM give
    // "INSERT INTO ROOM VALUES (?,?)".
    void insert(const QString& table, const QVariantList& values)
    {
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(QSqlDatabase::database(kConnection));
        query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')));
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        EXPECT_TRUE(query.exec()) << qPrintable(table) << qPrintable(query.lastError().text());
    }

    // The old layout as the convertor must find it. Of these tables only TEXT_MESSAGE has a
    // creation time; elsewhere the new creation column can be filled only from the time of the
    // last change.
    void createTables()
    {
        for (const char* sql :
             {"CREATE TABLE ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)",
              "CREATE TABLE ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER, ROOM_NAME TEXT, "
              "LAST_MODIFIED_UTC_MILLIS INTEGER)",
              "CREATE TABLE USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT, PASSWORD_HASH TEXT, ACCOUNT_STATUS "
              "INTEGER, USER_ROLES INTEGER, PROFILE_FIELDS BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER)",
              "CREATE TABLE USER_TO_ROOM_RELATION (USER_ID INTEGER, ROOM_ID INTEGER, STATE INTEGER)",
              "CREATE TABLE USER_PICTURE (USER_ID INTEGER PRIMARY KEY, USER_PICTURE_DATA BLOB, "
              "LAST_MODIFIED_UTC_MILLIS INTEGER)",
              "CREATE TABLE TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER, ROOM_ID INTEGER, "
              "PARENT_TEXT_MESSAGE_ID INTEGER, CONTENT_TYPE INTEGER, CONTENT BLOB, PRIORITY INTEGER, METADATA BLOB, "
              "CREATED_UTC_MILLIS INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER)",
              "CREATE TABLE ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER, ROOM_ID INTEGER, "
              "ATTACHMENT_STATE INTEGER, FILE_NAME TEXT, FILE_SIZE INTEGER, FILE_CHECKSUM BLOB, FILE_METADATA BLOB, "
              "HAS_THUMBNAIL INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER)",
              "CREATE TABLE ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE "
              "INTEGER)",
              "CREATE TABLE ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE "
              "INTEGER)",
              "CREATE TABLE LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER, DATA BLOB)",
              "CREATE TABLE SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)"})
            exec(QString::fromUtf8(sql));
    }

    void fill()
    {
        // An invalid QVariant is bound as SQL NULL.
        const QVariant null;
        insert("ID_COUNTER", {1, 5});
        insert("ID_COUNTER", {2, 3});
        insert("ROOM", {1, 0, "general", 1000});
        insert("ROOM", {2, 1, "private", 2000});
        // The three users cover a full profile, an empty one and NULL. Roles 3 must become an
        // administrator, while 2 and NULL must not.
        insert("USER", {1, "ann", "h1", 0, 3, fullProfile(), 100});
        insert("USER", {2, "ben", "h2", 1, 2, QByteArray(""), 200});
        insert("USER", {3, "cat", "h3", 0, null, null, 300});
        // The state is a set of bits. 10 is 8 + 2 and must be read as archived and muted, 5 is 4 +
        // 1 and must be read as moderator and pinned; 0 and NULL set nothing.
        insert("USER_TO_ROOM_RELATION", {1, 1, 10});
        insert("USER_TO_ROOM_RELATION", {2, 1, 0});
        insert("USER_TO_ROOM_RELATION", {3, 1, null});
        insert("USER_TO_ROOM_RELATION", {1, 2, 5});
        insert("USER_PICTURE", {1, QByteArray("\x89PNG"), 150});
        // The six messages run through content types 1 to 5 and NULL, and through priorities that
        // are valid, NULL, out of range and of the wrong type. Only the first has metadata with
        // entries in it.
        insert("TEXT_MESSAGE", {1, 1, 1, 0, 1, QByteArray("plain \xc5\xbc"), 3, fullMetadata(), 10, 11});
        insert("TEXT_MESSAGE", {2, 2, 1, 1, 2, QByteArray("<b>html</b>"), null, null, 20, 21});
        insert("TEXT_MESSAGE", {3, 1, 1, 0, 3, QByteArray("*md*"), 9, QByteArray(), 30, 31});
        insert("TEXT_MESSAGE", {4, 1, 2, 0, 4, QByteArray("code"), 2, null, 40, 41});
        insert("TEXT_MESSAGE", {5, 1, 2, 0, 5, null, 4, null, 50, 51});
        // SQLite lets a column hold a value of another type, so text can stand in the BLOB column
        // CONTENT and in the INTEGER column PRIORITY; the conversion has to cope with both.
        insert("TEXT_MESSAGE", {6, 3, 2, 0, null, QStringLiteral("text \u017c"), "high", null, 60, 61});
        // The thumbnail column moves into the attachment's properties, where 1 must read as true
        // and the NULL of the next row as false.
        insert("ATTACHMENT", {1, 1, 1, 2, "a.png", 10, QByteArray(20, 'c'), QByteArray("meta"), 1, 500});
        insert("ATTACHMENT", {2, 2, 1, 0, "b.txt", 20, null, null, null, 600});
        insert("ATTACHMENT_DOWNLOAD_TASK", {1, "/files/a.png", 1});
        insert("ATTACHMENT_UPLOAD_TASK", {2, "/files/b.txt", 0});
        insert("LOCAL_DATA_ITEM", {1, 1, QByteArray("read times")});
        insert("LOCAL_DATA_ITEM", {2, 2, QByteArray("old snapshot")});
        insert("SERVER_PROPERTY", {1, QByteArray("server id")});
    }

private:
    static inline const QString kConnection = QStringLiteral("v8 fixture");
};

class V8ToV9DatabaseConvertorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The fixture ends with this method, so the old file is closed and complete before a test
    // reads its bytes or converts it. The changes run last, on top of the finished rows.
    void writeV8(bool withRows, const QStringList& changes = {})
    {
        V8Fixture fixture(path(kV8Name));
        fixture.createTables();
        if (withRows)
            fixture.fill();
        for (const QString& change : changes)
            fixture.exec(change);
    }

    // Rows of the converted file, each its columns through SQLite's quote() joined by "|".
    QStringList rows(const QString& table, const QString& columns) const
    {
        // quote() keeps the types apart: NULL stays a bare word, text gets quotes and a blob
        // becomes X'..'. For "TYPE, DATA" the query selects quote(TYPE) || '|' || quote(DATA).
        // Columns are split at commas, so none may contain one.
        QStringList quoted;
        for (const QString& column : columns.split(QLatin1Char(',')))
            quoted << QStringLiteral("quote(%1)").arg(column.trimmed());
        SQLiteDatabase db(path(kV9Name));
        // Ordering by rowid makes the result independent of how SQLite walks the table; where the
        // table has an INTEGER PRIMARY KEY, the rowid is that key.
        SQLiteStatementWrapper select(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(QStringLiteral(" || '|' || ")), table), &db);
        QStringList result;
        while (select.nextRow())
            result << select.nextString();
        return result;
    }

    // Comparing the whole sorted listing also catches a temporary file or a journal that a run
    // forgot to remove.
    QStringList fileNames() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    test_support::TempDir m_dir;
    V8ToV9DatabaseConvertor m_convertor;
};

}  // namespace

TEST_F(V8ToV9DatabaseConvertorTest, NothingToConvertChangesNothing)
{
    LogCapture log;
    // Having nothing to convert counts as success, both for a directory that does not exist and
    // for one without an old database.
    EXPECT_TRUE(m_convertor.tryToConvertIfNotExists(path("missing")));
    EXPECT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    EXPECT_TRUE(fileNames().isEmpty());

    // The content is no database at all, so the test shows that the mere presence of a version-9
    // file stops the conversion, first without an old file and then with one.
    QFile v9(path(kV9Name));
    ASSERT_TRUE(v9.open(QIODevice::WriteOnly));
    v9.write("current");
    v9.close();
    EXPECT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    EXPECT_EQ(log.count(), 0);
    writeV8(true);
    const QByteArray v8Bytes = fileBytes(path(kV8Name));
    // Drops whatever the fixture logged, so that the final count covers only the second call.
    log.clear();
    EXPECT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    EXPECT_EQ(fileNames(), QStringList({kV8Name, kV9Name}));
    EXPECT_EQ(fileBytes(path(kV9Name)), QByteArray("current"));
    EXPECT_EQ(fileBytes(path(kV8Name)), v8Bytes);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(V8ToV9DatabaseConvertorTest, EmptyTablesGiveTheElevenTablesWithoutRowsOrIndexes)
{
    writeV8(false);
    ASSERT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    SQLiteDatabase db(path(kV9Name));
    // Table names joined in the order of their creation. The comparison is exact, so a missing,
    // additional or reordered table fails.
    SQLiteStatementWrapper tables(
        QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' "
                       "ORDER BY rowid)"),
        &db);
    ASSERT_TRUE(tables.nextRow());
    EXPECT_EQ(tables.nextString(), QStringLiteral("ID_COUNTER ROOM USER USER_TO_ROOM_RELATION USER_PICTURE TEXT_MESSAGE "
                                                  "ATTACHMENT ATTACHMENT_DOWNLOAD_TASK ATTACHMENT_UPLOAD_TASK "
                                                  "LOCAL_DATA_ITEM SERVER_PROPERTY"));
    // Counts indexes, views and triggers. Indexes that SQLite makes by itself for a key or UNIQUE
    // constraint are left out, as they come with the tables.
    SQLiteStatementWrapper others(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type != 'table' AND name NOT "
                                                 "LIKE 'sqlite_autoindex%'"),
                                  &db);
    ASSERT_TRUE(others.nextRow());
    EXPECT_EQ(others.nextInt64(), 0);
    for (const char* table : {"USER", "TEXT_MESSAGE", "LOCAL_DATA_ITEM"})
        EXPECT_TRUE(rows(table, "rowid").isEmpty()) << qPrintable(table);
}

TEST_F(V8ToV9DatabaseConvertorTest, EveryOldRowBecomesItsCurrentRow)
{
    writeV8(true);
    const QByteArray v8Bytes = fileBytes(path(kV8Name));
    LogCapture log;
    ASSERT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    EXPECT_EQ(fileNames(), QStringList({kV8Name, kV9Name}));
    EXPECT_EQ(fileBytes(path(kV8Name)), v8Bytes);
    // The new file carries password hashes and messages, so it must not be readable for the group
    // or for others, nor writable for others.
    EXPECT_EQ(QFileInfo(path(kV9Name)).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // Qt keeps a named connection registered until it is removed, so neither path may be left as a
    // connection name after the run.
    EXPECT_FALSE(QSqlDatabase::contains(path(kV8Name)));
    EXPECT_FALSE(QSqlDatabase::contains(path(kTemporaryName)));

    QStringList debugLines = log.messages(QtDebugMsg);
    // Durations differ from run to run; "(12 ms)" becomes "(N ms)" so that the lines can be
    // compared as a whole.
    debugLines.replaceInStrings(QRegularExpression(QStringLiteral("\\(\\d+ ms\\)")), QStringLiteral("(N ms)"));
    QStringList expected{"Start converting database from v8 to v9...", "  Creating tables...",
                         "  Done creating tables. (N ms)", "  Converting tables..."};
    // The order counts, since the full list of lines is compared; each table gives one line at its
    // start and one at its end.
    for (const char* table : {"ID_COUNTER", "ROOM", "USER", "USER_TO_ROOM_RELATION", "USER_PICTURE", "TEXT_MESSAGE",
                              "ATTACHMENT", "ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_UPLOAD_TASK", "LOCAL_DATA_ITEM",
                              "SERVER_PROPERTY"})
        expected << QStringLiteral("    Converting %1 table...").arg(table)
                 << QStringLiteral("    Done converting %1 table. (N ms)").arg(table);
    expected << "  Done converting tables. (N ms)" << "Done converting database. (N ms)";
    EXPECT_EQ(debugLines, expected);
    // Priority 9 and the text "high": the enumeration's own line, then Normal and Blocker.
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList({"Unexpected value: 9"}));
    EXPECT_TRUE(log.messages(QtWarningMsg).isEmpty());

    EXPECT_EQ(rows("ID_COUNTER", "ENTITY_TYPE, NEXT_ENTITY_ID"), QStringList({"1|5", "2|3"}));
    // The old ROOM table knows only the time of the last change, so 1000 must fill both time
    // columns.
    EXPECT_EQ(rows("ROOM", "ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"),
              QStringList({"1|0|'general'|NULL|1000|1000", "2|1|'private'|NULL|2000|2000"}));
    EXPECT_EQ(rows("USER", "USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, CREATED_UTC_MILLIS, "
                           "LAST_MODIFIED_UTC_MILLIS"),
              QStringList({"1|'ann'|'h1'|0|1|100|100", "2|'ben'|'h2'|1|0|200|200", "3|'cat'|'h3'|0|0|300|300"}));
    EXPECT_EQ(rows("USER_PICTURE", "USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"),
              QStringList({"1|X'89504E47'|NULL|150|150"}));
    // 256 is the Issue type taken from the first message's metadata; the others fall back to 0.
    // Content types 1 to 4 keep their number as markup, while 5 and NULL both become 1.
    EXPECT_EQ(rows("TEXT_MESSAGE", "TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
                                   "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"),
              QStringList({"1|1|1|0|256|1|'plain \u017c'|10|11", "2|2|1|1|0|2|'<b>html</b>'|20|21",
                           "3|1|1|0|0|3|'*md*'|30|31", "4|1|2|0|0|4|'code'|40|41", "5|1|2|0|0|1|NULL|50|51",
                           "6|3|2|0|0|1|'text \u017c'|60|61"}));
    EXPECT_EQ(rows("ATTACHMENT", "ATTACHMENT_ID, FILE_NAME, FILE_SIZE, FILE_CHECKSUM, CREATED_UTC_MILLIS, "
                                 "LAST_MODIFIED_UTC_MILLIS"),
              QStringList({"1|'a.png'|10|X'" + QByteArray(20, 'c').toHex().toUpper() + "'|500|500",
                           "2|'b.txt'|20|NULL|600|600"}));
    EXPECT_EQ(rows("ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_ID, FILE_PATH_NAME, STATE"),
              QStringList({"1|'/files/a.png'|1"}));
    EXPECT_EQ(rows("ATTACHMENT_UPLOAD_TASK", "ATTACHMENT_ID, FILE_PATH_NAME, STATE"), QStringList({"2|'/files/b.txt'|0"}));
    // The old cache snapshot stays behind.
    EXPECT_EQ(rows("LOCAL_DATA_ITEM", "LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA"),
              QStringList({"1|1|X'" + QByteArray("read times").toHex().toUpper() + "'"}));
    EXPECT_EQ(rows("SERVER_PROPERTY", "TYPE, DATA"), QStringList({"1|X'" + QByteArray("server id").toHex().toUpper() + "'"}));

    // The records, as the storage reads them.
    storage_impl::StorageImpl storage(path(kV9Name), nullptr);
    const UserProperties ann = storage.userDao()->findUserByUserId(1).properties();
    EXPECT_EQ(QStringList({ann.title(), ann.firstName(), ann.middleName(), ann.lastName(), ann.nickname(),
                           ann.jobTitle(), ann.jobDepartment(), ann.jobDescription()}),
              QStringList({"Dr", "Anne", "B.", "Smith", "annie", "Boss", "Sales", "Sells"}));
    EXPECT_EQ(ann.dateOfBirth(), QDate(2000, 1, 1));
    EXPECT_EQ(ann.phoneNumbers(), QStringList({"123", "456"}));
    EXPECT_EQ(ann.emailAddresses(), QStringList({"ann@x.org"}));
    EXPECT_EQ(ann.socialProfileUrls(), QStringList({"https://x.org/ann"}));
    EXPECT_EQ(ann.postalAddresses(), QStringList({"Main St 1"}));
    // User 2 has an empty profile and user 3 has NULL; both must end with the same defaults.
    for (qint64 userId : {2, 3}) {
        UserProperties expectedDefaults;
        // The default record holds one null address and not an empty list. The expected value is
        // passed through its bytes once, because what the storage returns has been serialized too.
        expectedDefaults.setEmailAddress(QString());
        const UserProperties properties = storage.userDao()->findUserByUserId(userId).properties();
        EXPECT_EQ(properties.emailAddresses(), QStringList({QString()})) << userId;
        EXPECT_EQ(properties, UserProperties::fromByteArray(expectedDefaults.toByteArray())) << userId;
    }

    struct Membership
    {
        qint64 userId, roomId;
        bool moderator, archived, pinned, muted;
    };
    for (const Membership& m : QList<Membership>{{1, 1, false, true, false, true},
                                                 {2, 1, false, false, false, false},
                                                 {3, 1, false, false, false, false},
                                                 {1, 2, true, false, true, false}}) {
        const UserToRoomRelationProperties p =
            storage.userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(m.userId, m.roomId).properties();
        EXPECT_EQ(QList<bool>({p.isModerator(), p.isArchived(), p.isPinned(), p.isNotificationsMuted()}),
                  QList<bool>({m.moderator, m.archived, m.pinned, m.muted}))
            << m.userId << "/" << m.roomId;
        // Version 8 has no column for personal permissions, so they must equal a
        // default-constructed value.
        EXPECT_EQ(p.personalRoomPermissions(), RoomPermissions());
    }

    const TextMessageProperties issue = storage.textMessageDao()->findTextMessageByTextMessageId(1).properties();
    EXPECT_EQ(issue.priority(), TextMessagePriority::Normal);
    EXPECT_EQ(issue.issueStatus(), IssueStatus::Done);
    EXPECT_EQ(issue.issueType(), IssueType::Bug);
    EXPECT_EQ(issue.issueAssignees(), FlatSet<qint64>({3}));
    EXPECT_EQ(issue.dateTimeDuration(), DateTimeDuration(5000, 600));
    EXPECT_EQ(issue.lastEditedUtcMillis(), 777);
    EXPECT_EQ(issue.textMessageReadTimestamps().userIdToReadUtcMillisMap(), (QMap<qint64, qint64>{{2, 55}}));
    // The old row has no reply information, so -1 must stand for no replied message, although its
    // parent id is 0.
    EXPECT_EQ(issue.repliedToTextMessageId(), -1);
    // The first entry belongs to message 2, hence the id - 2 below. In order: NULL gives Blocker,
    // 9 gives Normal, 2 gives High, 4 gives Low and the text "high" gives Blocker.
    const QList<TextMessagePriority> priorities{TextMessagePriority::Blocker, TextMessagePriority::Normal,
                                                TextMessagePriority::High, TextMessagePriority::Low,
                                                TextMessagePriority::Blocker};
    for (qint64 id = 2; id <= 6; ++id) {
        const TextMessageProperties p = storage.textMessageDao()->findTextMessageByTextMessageId(id).properties();
        EXPECT_EQ(p.priority(), priorities.at(id - 2)) << id;
        EXPECT_TRUE(p.dateTimeDuration().isNull()) << id;
    }
    EXPECT_TRUE(storage.attachmentDao()->findAttachmentByAttachmentId(1).properties().hasThumbnail());
    EXPECT_FALSE(storage.attachmentDao()->findAttachmentByAttachmentId(2).properties().hasThumbnail());
}

TEST_F(V8ToV9DatabaseConvertorTest, ProfileFieldsAreReadWithAWarningPerDamagedElement)
{
    // Positions count from 0. Position 1 has the unknown key 14, 2 a number where a text belongs,
    // 3 bytes that are no list, 5 a number instead of a byte array and 6 a key of the wrong
    // integer type. The sound element at 4 must still be read, and the dates at 0 and 7 are out of
    // range but give no warning.
    ArgList fields;
    fields.appendByteArray(field(6, [](ArgList& a) { a.appendInt64(-1); }));
    fields.appendByteArray(textField(14, "x"));
    fields.appendByteArray(field(1, [](ArgList& a) { a.appendInt64(7); }));
    fields.appendByteArray(QByteArray("\x07"));
    fields.appendByteArray(textField(4, "Last"));
    fields.appendInt64(5);
    ArgList keyAsInt32;
    keyAsInt32.appendInt32(2);
    keyAsInt32.appendString("Int32 key");
    fields.appendByteArray(keyAsInt32.data());
    fields.appendByteArray(field(6, [](ArgList& a) { a.appendInt64(qint64(1) << 60); }));

    LogCapture log;
    const UserProperties p = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(fields.data());
    EXPECT_EQ(log.messages(QtWarningMsg),
              QStringList({"Invalid type of profile field at 1", "Invalid value of profile field at 2",
                           "Failed to deserialize profile field at 3", "Serialized profile field at 5 has incorrect type",
                           "Invalid type of profile field at 6"}));
    EXPECT_EQ(p.lastName(), QStringLiteral("Last"));
    EXPECT_TRUE(p.title().isEmpty());
    EXPECT_FALSE(p.dateOfBirth().isValid());  // out of the date type's range
    // A list that could be opened still gets the default of one null address, however many of its
    // elements are damaged; the unreadable list further down gives no address at all.
    EXPECT_EQ(p.emailAddresses(), QStringList({QString()}));

    log.clear();
    const UserProperties none = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(QByteArray("\x07"));
    EXPECT_EQ(log.messages(QtWarningMsg), QStringList({"Invalid serialized profile fields data"}));
    EXPECT_TRUE(none.emailAddresses().isEmpty());
    // Tested alone because in the list above the second key 6 takes the place of the first, so the
    // result there says nothing about -1.
    EXPECT_FALSE(V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(listOf(
                     {field(6, [](ArgList& a) { a.appendInt64(-1); })}))
                     .dateOfBirth()
                     .isValid());
}

TEST_F(V8ToV9DatabaseConvertorTest, MessageMetadataIsReadWithAWarningPerDamagedElement)
{
    struct Case
    {
        const char* what;
        QByteArray metadata;
        QStringList warnings;
    };
    const QList<Case> cases{
        {"an odd count", metadata([](ArgList& a) {
             // Five arguments make two full pairs and the lone key 1 at position 4, so its missing
             // value is reported at 5. The empty duration at 3 gives no warning and stays null.
             a.appendInt8(3);
             a.appendInt8(IssueStatus::ToDo);
             a.appendInt8(2);
             a.appendByteArray(QByteArray());
             a.appendInt8(1);
         }),
         {"Incorrect metadata value type at 5"}},
        {"keys out of range or of another type", metadata([](ArgList& a) {
             // Position 0 has the unknown key 7, 2 a key stored as Int16, and 5 an Int32 where
             // Int64 is expected. The parser goes on pair by pair after each of them, so the
             // status at 6 and 7 is still read.
             a.appendInt8(7);
             a.appendInt64(1);
             a.appendInt16(3);
             a.appendInt8(1);
             a.appendInt8(5);
             a.appendInt32(4);
             a.appendInt8(3);
             a.appendInt8(IssueStatus::ToDo);
         }),
         {"Incorrect metadata type at 0", "Incorrect metadata type at 2", "Incorrect metadata value type at 5"}},
        {"no list", QByteArray("\x07"), {"Incorrect serialized message metadata data"}},
        {"properties", metadata([](ArgList& a) {
             // Key 6 comes three times. The first list has an edit time of 4 bytes instead of 8
             // and the unknown property 4 at position 2; its empty read times pass without a
             // warning. The second has data of the wrong type, reported at the position of its
             // key, 0. The third is no list.
             a.appendInt8(6);
             a.appendByteArray(metadataProperties({{1, QByteArray(4, '\x01')}, {4, QByteArray()}, {2, QByteArray()}}));
             a.appendInt8(6);
             ArgList dataOfAnotherType;
             dataOfAnotherType.appendInt16(1);
             dataOfAnotherType.appendInt64(1);
             a.appendByteArray(dataOfAnotherType.data());
             a.appendInt8(6);
             a.appendByteArray(QByteArray("\x07"));
         }),
         {"Failed to read last edited timestamp", "Incorrect property key type at 2", "Incorrect property data type at 0",
          "Incorrect metadata properties data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextMessageType type = TextMessageType::Regular;
        TextMessageProperties properties;
        properties.setIssueStatus(IssueStatus::Backlog);
        LogCapture log;
        V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(c.metadata, &type, &properties);
        EXPECT_EQ(log.messages(QtWarningMsg), c.warnings);
        EXPECT_EQ(type, TextMessageType::Regular);
        // Only the first two cases contain key 3. In the other two the preset Backlog has to
        // survive.
        const bool statusRead = QByteArray(c.what) != "no list" && QByteArray(c.what) != "properties";
        EXPECT_EQ(properties.issueStatus(), statusRead ? IssueStatus::ToDo : IssueStatus::Backlog);
        EXPECT_TRUE(properties.dateTimeDuration().isNull());
        EXPECT_EQ(properties.lastEditedUtcMillis(), 0);
        EXPECT_TRUE(properties.textMessageReadTimestamps().userIdToReadUtcMillisMap().isEmpty());
    }
}

TEST_F(V8ToV9DatabaseConvertorTest, AFailedConversionLeavesNoCurrentFileAndTheOldOneAsItWas)
{
    // Each change is accepted by the old tables but must make the conversion fail: a missing
    // column, a second user named ann, a membership in room 77 that does not exist, and a missing
    // table. The last one is the final table in the order of conversion, so it fails after all the
    // others are done.
    const QStringList cases{
        "ALTER TABLE ATTACHMENT DROP COLUMN FILE_METADATA",
        "INSERT INTO USER VALUES (9, 'ann', 'h', 0, 0, NULL, 0)",
        "INSERT INTO USER_TO_ROOM_RELATION VALUES (1, 77, 0)",
        "DROP TABLE SERVER_PROPERTY",
    };
    for (const QString& change : cases) {
        SCOPED_TRACE(qPrintable(change));
        // The old file of the previous case has to go first, or creating its tables again would
        // fail.
        QFile::remove(path(kV8Name));
        writeV8(true, {change});
        const QByteArray v8Bytes = fileBytes(path(kV8Name));
        LogCapture log;
        EXPECT_FALSE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
        // After the line of the priority 9, when the messages came before the failure.
        const QStringList critical = log.messages(QtCriticalMsg).filter(QStringLiteral("Database conversion"));
        // Fatal, because first() on an empty list is not allowed.
        ASSERT_EQ(critical.size(), 1);
        EXPECT_TRUE(critical.first().startsWith(QStringLiteral("Database conversion failed: \""))) << qPrintable(critical.first());
        // With only the old name in the listing, both the unfinished file and its journal are
        // shown to be gone.
        EXPECT_EQ(fileNames(), QStringList({kV8Name}));
        EXPECT_EQ(fileBytes(path(kV8Name)), v8Bytes);
        EXPECT_FALSE(QSqlDatabase::contains(path(kV8Name)));
        EXPECT_FALSE(QSqlDatabase::contains(path(kTemporaryName)));
    }
}

TEST_F(V8ToV9DatabaseConvertorTest, TheLeftoverOfAnInterruptedRunIsRemovedFirst)
{
    writeV8(true);
    // SQLite names the rollback journal after the database plus "-journal", and a stale one beside
    // a new database could be taken for its own. Both files hold plain text, so a run that tried
    // to go on with them would not find a database.
    for (const QString& name : {kTemporaryName, kTemporaryName + "-journal"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left from a run that was stopped");
    }
    ASSERT_TRUE(m_convertor.tryToConvertIfNotExists(m_dir.path()));
    EXPECT_EQ(fileNames(), QStringList({kV8Name, kV9Name}));
    EXPECT_EQ(rows("ROOM", "ROOM_ID"), QStringList({"1", "2"}));
}

namespace {

// A Qt message handler is a plain function without a context argument, so what it watches and
// finds is kept in globals.
QString g_v9PathWatched;
bool g_v9SeenDuringConversion = false;
int g_tableLinesSeen = 0;

void watchV9File(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // The four leading spaces select the line of a single table; "  Converting tables..." has two
    // and does not match. The handler runs inside the logging call, so the file check happens
    // while the conversion is at that table. Once set, the flag stays set.
    if (message.startsWith(QStringLiteral("    Converting "))) {
        ++g_tableLinesSeen;
        g_v9SeenDuringConversion = g_v9SeenDuringConversion || QFileInfo::exists(g_v9PathWatched);
    }
}

}  // namespace

// A run stopped at any table would leave no current file to hide the old data at the next start.
TEST_F(V8ToV9DatabaseConvertorTest, TheCurrentFileAppearsOnlyAfterTheCommit)
{
    writeV8(true);
    g_v9PathWatched = path(kV9Name);
    const QtMessageHandler previous = qInstallMessageHandler(watchV9File);
    const bool converted = m_convertor.tryToConvertIfNotExists(m_dir.path());
    // Restored before the checks, because the watching handler passes nothing on and would swallow
    // later messages.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(converted);
    // Proves that the handler saw all eleven tables; without it the flag below would also be false
    // if no line had ever reached it.
    EXPECT_EQ(g_tableLinesSeen, 11);
    EXPECT_FALSE(g_v9SeenDuringConversion);
    EXPECT_TRUE(QFileInfo::exists(g_v9PathWatched));
}
