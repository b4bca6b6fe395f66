/*
 * Exercises the SQLite classes against a real database file, created anew for each fixture test.
 * Failures are caught by one helper and compared by message and place, so the tests pin both the
 * generic SQLite text and the method that threw. The rest covers values going in and coming back,
 * statements shared between wrappers, and the transaction state. Statements and wrappers sit in
 * inner blocks where they must be finished before the next check.
 */
#include "DataLayerException.h"
#include "LogCapture.h"
#include "SQLiteDatabase.h"
#include "SQLiteResultCode.h"
#include "SQLiteStatement.h"
#include "SQLiteStatementWrapper.h"
#include "TestUtil.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using test_support::LogCapture;
using test_support::TempDir;

namespace {

struct Thrown
{
    QString place;
    QString message;
};

// Runs the action and keeps what its exception said. Without an exception the test is marked
// failed but goes on with empty fields; an exception of another type passes through.
Thrown thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataLayerException& e) {
        return {e.place(), QString::fromUtf8(e.what())};
    }
    ADD_FAILURE() << "no DataLayerException";
    return {};
}

// A place is the signature, a colon and a line number, such as "void f():12". The number may be
// any, so moving code does not break the tests. The signature is escaped because its brackets and
// asterisks mean something in a pattern.
void expectPlace(const QString& place, const QString& signature)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(signature) + QStringLiteral(":\\d+$"))
                    .match(place)
                    .hasMatch())
        << place.toStdString();
}

class SQLiteKitTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps GoogleTest from running the test body, so the bodies may rely
    // on an open database. The UNIQUE name is what the constraint tests run into.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<SQLiteDatabase>(m_dir.filePath(QStringLiteral("kit.db")));
        m_db->exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DATA BLOB, N INTEGER)"));
    }

    // SQL text of one scalar, read as text.
    QString scalar(const QString& sql)
    {
        // The wrapper owns this statement and finalizes it on return, so no read stays open on the
        // table. Numbers arrive as text, and a query without rows gives a marker no real value
        // here equals.
        SQLiteStatementWrapper query(sql, m_db.get());
        return query.nextRow() ? query.nextString() : QStringLiteral("<no row>");
    }

    // Declared before the connection and so destroyed after it: the database is closed while its
    // directory object still exists.
    TempDir m_dir;
    std::unique_ptr<SQLiteDatabase> m_db;
};

}  // namespace

TEST(SQLiteResultCodeTest, ErrorsAndTheirGenericTexts)
{
    struct Case
    {
        int code;
        bool isError;
        const char* text;
    };
    const QList<Case> cases{
        {SQLITE_OK, false, ""},
        {SQLITE_ROW, false, ""},
        {SQLITE_DONE, false, ""},
        {SQLITE_ERROR, true, "SQL logic error"},
        {SQLITE_FULL, true, "database or disk is full"},
        {SQLITE_CONSTRAINT, true, "constraint failed"},
        // Extended codes are compared whole and described by their primary code.
        {SQLITE_CONSTRAINT_UNIQUE, true, "constraint failed"},
        {SQLITE_CONSTRAINT_FOREIGNKEY, true, "constraint failed"},
        {SQLITE_IOERR_WRITE, true, "disk I/O error"},
        {SQLITE_CANTOPEN, true, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An extended code holds its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is
        // 2067 = 8 * 256 + 19, and 19 is SQLITE_CONSTRAINT. Hence the same text for both.
        const SQLiteResultCode code(c.code);
        EXPECT_EQ(code.isError(), c.isError);
        EXPECT_EQ(code.errorString(), QString::fromUtf8(c.text));
    }
}

TEST(SQLiteDatabaseTest, OpeningInAMissingDirectoryFails)
{
    TempDir dir;
    // SQLite creates a missing file but not a missing directory, so the open itself fails.
    const QString path = dir.filePath(QStringLiteral("absent/kit.db"));
    const Thrown thrown = thrownBy([&] { SQLiteDatabase db(path); });
    EXPECT_EQ(thrown.message, QStringLiteral("unable to open database file; ") + path);
    expectPlace(thrown.place, QStringLiteral("SQLiteDatabase::SQLiteDatabase(const QString &)"));
}

TEST_F(SQLiteKitTest, PrepareCompilesOnlyTheFirstStatementAndExecRunsAll)
{
    const QString twoInserts = QStringLiteral("INSERT INTO T (ID) VALUES (1); INSERT INTO T (ID) VALUES (2)");
    {
        // Only the insert of ID 1 is compiled; the text after the first semicolon is ignored. The
        // block finalizes the statement before the table is read.
        SQLiteStatement statement(twoInserts, m_db.get());
        statement.exec();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(ID) FROM T")), QStringLiteral("1"));
    // Row 1 is still there from above; without the DELETE its second insert would break the
    // primary key.
    m_db->exec(QStringLiteral("DELETE FROM T; ") + twoInserts);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(ID) FROM T")), QStringLiteral("1,2"));
}

TEST_F(SQLiteKitTest, FailuresCarryTheGenericTextAndTheirPlace)
{
    // Each case gives an action with the exact message and the signature of the method that must
    // throw. Comparing the signature also shows that the failure came from the intended call and
    // not from a preparing one.
    struct Case
    {
        const char* name;
        std::function<void()> action;
        QString message;
        QString signature;
    };
    const QString bad = QStringLiteral("SELECT * FROM NO_SUCH_TABLE");
    const QList<Case> cases{
        {"prepare of nothing", [&] { m_db->prepareStmt(QString()); }, QStringLiteral("sqlStatement == nullptr; "),
         QStringLiteral("sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &)")},
        {"prepare of a comment", [&] { m_db->prepareStmt(QStringLiteral(" -- nothing")); },
         QStringLiteral("sqlStatement == nullptr;  -- nothing"),
         QStringLiteral("sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &)")},
        // The connection's detailed message ("no such table") is never used.
        {"prepare of an unknown table", [&] { m_db->prepareStmt(bad); }, QStringLiteral("SQL logic error; ") + bad,
         QStringLiteral("sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &)")},
        {"exec of an unknown table", [&] { m_db->exec(bad); }, QStringLiteral("SQL logic error; ") + bad,
         QStringLiteral("void SQLiteDatabase::exec(const QString &)")},
        {"exec of a statement that gives a row",
         [&] {
             // The step succeeds with a row, which exec does not accept. The code has no error
             // text, so the expected message is empty.
             SQLiteStatement statement(QStringLiteral("SELECT 1"), m_db.get());
             statement.exec();
         },
         QString(), QStringLiteral("void SQLiteStatement::exec()")},
        {"a second row of a unique name",
         [&] {
             // The first insert must succeed; were it to fail, the place would name
             // SQLiteDatabase::exec and the case would not match.
             m_db->exec(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (1, 'a')"));
             SQLiteStatement statement(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (2, 'a')"), m_db.get());
             statement.exec();
         },
         QStringLiteral("constraint failed"), QStringLiteral("void SQLiteStatement::exec()")},
        {"a step that fails while reading",
         [&] {
             // The argument is the smallest 64-bit integer, whose absolute value does not fit in
             // 64 bits. It compiles, and SQLite reports the overflow only when the statement is
             // stepped.
             SQLiteStatement statement(QStringLiteral("SELECT abs(-9223372036854775807 - 1)"), m_db.get());
             statement.nextRow();
         },
         QStringLiteral("SQL logic error"), QStringLiteral("bool SQLiteStatement::nextRow()")},
        {"a parameter index out of range",
         [&] {
             // The text has one parameter, so index 2 is one past the end. SQLite's fixed text
             // speaks of a column although a parameter is meant.
             SQLiteStatement statement(QStringLiteral("SELECT ?"), m_db.get());
             statement.bind(2, qint64(1));
         },
         QStringLiteral("column index out of range"), QStringLiteral("void SQLiteStatement::bind(int, qint64)")},
        {"a text at index 0",
         [&] {
             SQLiteStatement statement(QStringLiteral("SELECT ?"), m_db.get());
             statement.bind(0, QStringLiteral("x"));
         },
         QStringLiteral("column index out of range"),
         QStringLiteral("void SQLiteStatement::bind(int, const QString &)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db->exec(QStringLiteral("DELETE FROM T"));
        // Set up before the action, so it sees what the statement's destructor logs while the
        // exception unwinds.
        LogCapture log;
        const Thrown thrown = thrownBy(c.action);
        EXPECT_EQ(thrown.message, c.message);
        expectPlace(thrown.place, c.signature);
        // The finalize after a failed step reports it again; that is logged, not thrown.
        for (const QString& line : log.messages())
            EXPECT_EQ(line, c.message) << line.toStdString();
    }
}

TEST_F(SQLiteKitTest, EmptyValuesAreZeroLengthNotNullAndReadBackAsNull)
{
    // The fixture's table has a UNIQUE name, and two empty texts are equal, so the second insert
    // would fail there.
    m_db->exec(QStringLiteral("DROP TABLE T; CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, DATA BLOB)"));
    {
        SQLiteStatementWrapper insert(QStringLiteral("INSERT INTO T (ID, NAME, DATA) VALUES (?, ?, ?)"), m_db.get());
        insert.bind(qint64(1));
        insert.bind(QStringLiteral(""));
        insert.bind(QByteArray(""));
        insert.exec();
        SQLiteStatementWrapper insertNull(QStringLiteral("INSERT INTO T (ID, NAME, DATA) VALUES (?, ?, ?)"), m_db.get());
        // A null string and a null array must be stored just like the empty ones of the first row.
        insertNull.bind(qint64(2));
        insertNull.bind(QString());
        insertNull.bind(QByteArray());
        insertNull.exec();
    }
    // A stored NULL would turn the whole || expression into NULL, and group_concat would leave
    // that row out. The result therefore proves both type and length.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(typeof(NAME) || ':' || length(NAME) || ',' || typeof(DATA) || ':' "
                                    "|| length(DATA), ';') FROM T")),
              QStringLiteral("text:0,blob:0;text:0,blob:0"));
    SQLiteStatementWrapper select(QStringLiteral("SELECT NAME, DATA FROM T ORDER BY ID"), m_db.get());
    while (select.nextRow()) {
        EXPECT_TRUE(select.nextString().isNull());
        EXPECT_TRUE(select.nextByteArray().isNull());
    }
}

TEST_F(SQLiteKitTest, ValuesRoundTripAndNullsReadAsNeutralValues)
{
    const QString name = QString::fromUtf8("gr\xc3\xbc\xc3\x9f \xe6\x97\xa5");
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once.
    const QByteArray data("\x00\x01\xff", 3);
    {
        SQLiteStatementWrapper insert(QStringLiteral("INSERT INTO T (ID, NAME, DATA, N) VALUES (?, ?, ?, ?)"), m_db.get());
        // 1 << 40 is 1099511627776, too large for 32 bits, so a narrowed bind or read would show.
        // It is also the highest ID and comes first below.
        insert.bind(qint64(1) << 40);
        insert.bind(name);
        insert.bind(data);
        insert.bind(true);
        insert.exec();
        m_db->exec(QStringLiteral("INSERT INTO T (ID, N) VALUES (3, 7)"));
        m_db->exec(QStringLiteral("INSERT INTO T (ID, N) VALUES (2, NULL)"));
    }
    // The cursor only moves forward, so N, DATA and NAME are selected twice to read each with two
    // different readers. Descending order gives the full row, then 3, then 2.
    SQLiteStatementWrapper select(QStringLiteral("SELECT ID, NAME, DATA, N, N, DATA, NAME FROM T ORDER BY ID DESC"),
                                  m_db.get());
    ASSERT_TRUE(select.nextRow());
    EXPECT_EQ(select.nextInt64(), qint64(1) << 40);
    EXPECT_EQ(select.nextString(), name);
    EXPECT_EQ(select.nextByteArray(), data);
    EXPECT_TRUE(select.nextBool());
    EXPECT_EQ(select.nextInt32(), 1);
    // Bytes are taken as stored, whatever the column's class.
    EXPECT_EQ(select.nextString(), QString::fromUtf8(data));
    // A text column read as bytes gives its UTF-8 form.
    EXPECT_EQ(select.nextByteArray(), name.toUtf8());
    ASSERT_TRUE(select.nextRow());
    EXPECT_EQ(select.nextInt64(), 3);
    EXPECT_TRUE(select.nextString().isNull());
    EXPECT_TRUE(select.nextByteArray().isNull());
    // Any nonzero integer reads as true, here the 7 that the next column gives as a number.
    EXPECT_TRUE(select.nextBool());
    EXPECT_EQ(select.nextInt32(), 7);
    ASSERT_TRUE(select.nextRow());
    EXPECT_EQ(select.nextInt64(), 2);
    // These two reads only move the cursor past NAME and DATA to the first N.
    select.nextString();
    select.nextByteArray();
    EXPECT_FALSE(select.nextBool());
    EXPECT_EQ(select.nextInt32(), 0);
    EXPECT_FALSE(select.nextRow());
}

TEST_F(SQLiteKitTest, ABorrowedStatementIsResetForTheNextWrapperAlsoAfterAFailure)
{
    // Both statements outlive all wrappers below, which only borrow them.
    SQLiteStatement insert(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)"), m_db.get());
    SQLiteStatement select(QStringLiteral("SELECT ID, NAME FROM T WHERE ID >= ? ORDER BY ID"), m_db.get());
    LogCapture log;
    for (qint64 id : {1, 2}) {
        SQLiteStatementWrapper wrapper(&insert);
        wrapper.bind(id);
        wrapper.bind(QStringLiteral("n%1").arg(id));
        wrapper.exec();
    }
    // Name "n1" is taken by row 1, so the step fails. The wrapper goes during unwinding, before
    // the exception is caught, and its quiet reset leaves the statement ready.
    const Thrown thrown = thrownBy([&] {
        SQLiteStatementWrapper wrapper(&insert);
        wrapper.bind(qint64(3));
        wrapper.bind(QStringLiteral("n1"));
        wrapper.exec();
    });
    EXPECT_EQ(thrown.message, QStringLiteral("constraint failed"));
    {
        // SQLite refuses to bind to a statement that was stepped and not reset, so this insert
        // works only if the failed use was cleaned up.
        SQLiteStatementWrapper wrapper(&insert);
        wrapper.bind(qint64(4));
        wrapper.bind(QStringLiteral("n4"));
        wrapper.exec();
    }
    QStringList seen;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass stops at 2=n2 with row 4 unread. The reset makes the second pass start
        // over and give 2=n2 and 4=n4; row 3 was never stored.
        SQLiteStatementWrapper wrapper(&select);
        wrapper.bind(qint64(2));
        // A row left unread in the first pass must not carry over.
        while (wrapper.nextRow()) {
            // Read in a statement of its own, so the ID column is surely taken before the name.
            const qint64 id = wrapper.nextInt64();
            seen << QStringLiteral("%1=%2").arg(id).arg(wrapper.nextString());
            if (pass == 0)
                break;
        }
    }
    EXPECT_EQ(seen, (QStringList{"2=n2", "2=n2", "4=n4"}));
    // Unlike an owned statement's finalize, the reset of a borrowed one logs nothing after a
    // failure.
    EXPECT_EQ(log.count(), 0);
}

// The state is read from SQLite itself, so a transaction opened by plain SQL text is seen too.
TEST_F(SQLiteKitTest, AutocommitFollowsTheConnectionsTransaction)
{
    EXPECT_TRUE(m_db->isAutocommit());
    m_db->exec(QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_FALSE(m_db->isAutocommit());
    m_db->exec(QStringLiteral("COMMIT"));
    EXPECT_TRUE(m_db->isAutocommit());
}
