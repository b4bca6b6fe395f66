/*
 * Stores user accounts in the USER table of an SQLite database and reads them back as User values.
 * The constructor creates the table, so building the object is enough to make the other methods
 * usable. Each of them prepares a statement through the shared DaoImplNeeds, binds its values in
 * placeholder order and steps it. Reads fetch whole rows and pass them through one row reader,
 * which ties the code to the column order of the table.
 */
#include "UserDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

// The conflict clause names only USER_ID, so a clash on another unique column stays an error.
// INSERT OR REPLACE would instead delete whichever row is in the way before inserting.
const char kUpsertUser[] =
    "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (USER_ID) DO UPDATE SET USER_NAME = "
    "excluded.USER_NAME, PASSWORD_HASH = excluded.PASSWORD_HASH, ACCOUNT_STATUS = excluded.ACCOUNT_STATUS, IS_ADMIN = "
    "excluded.IS_ADMIN, PROPERTIES = excluded.PROPERTIES, CREATED_UTC_MILLIS = excluded.CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS = excluded.LAST_MODIFIED_UTC_MILLIS";
const char kDeleteUser[] = "DELETE FROM USER WHERE USER_ID = ?";
const char kFindUserById[] = "SELECT * FROM USER WHERE USER_ID = ?";
const char kFindUserByName[] = "SELECT * FROM USER WHERE USER_NAME = ?";
const char kSelectAllUsers[] = "SELECT * FROM USER ORDER BY USER_ID ASC";
const char kSelectAdmins[] = "SELECT * FROM USER WHERE IS_ADMIN != 0 ORDER BY USER_ID ASC";
const char kSelectNonAdmins[] = "SELECT * FROM USER WHERE IS_ADMIN = 0 ORDER BY USER_ID ASC";

// Each next call takes the following column, so these reads must keep the column order that SELECT
// * yields. They go into locals first because C++ leaves the evaluation order of function
// arguments open. The caller must already have stepped to a row.
User readUser(SQLiteStatementWrapper* row)
{
    const qint64 userId = row->nextInt64();
    const QString userName = row->nextString();
    const QString passwordHash = row->nextString();
    const UserStatus status = UserStatus::fromInt(row->nextInt32());
    const bool isAdmin = row->nextBool();
    const UserProperties properties = UserProperties::fromByteArray(row->nextByteArray());
    const qint64 createdUtcMillis = row->nextInt64();
    const qint64 lastModifiedUtcMillis = row->nextInt64();
    return User(userId, userName, passwordHash, status, isAdmin, properties, createdUtcMillis, lastModifiedUtcMillis);
}

}  // namespace

UserDaoImpl::UserDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateUserTable);
    m_needs->createIndexesIfNotExists(QStringLiteral("USER"), {QStringLiteral("USER_NAME"), QStringLiteral("IS_ADMIN")});
}

long long UserDaoImpl::nextUserId()
{
    return m_needs->nextEntityId(EntityType::User);
}

void UserDaoImpl::insertOrReplaceUser(User const& user)
{
    SQLiteStatementWrapper upsert(m_needs->preparedStatement(kUpsertUser));
    upsert.bind(user.userId());
    upsert.bind(user.userName());
    upsert.bind(user.passwordHash());
    upsert.bind(qint32(user.status().value()));
    upsert.bind(user.isAdmin());
    upsert.bind(user.properties().toByteArray());
    upsert.bind(user.createdUtcMillis());
    upsert.bind(user.lastModifiedUtcMillis());
    upsert.exec();
}

void UserDaoImpl::deleteUserByUserId(long long userId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteUser));
    remove.bind(qint64(userId));
    remove.exec();
}

User UserDaoImpl::findUserByUserId(long long userId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindUserById));
    find.bind(qint64(userId));
    // Without a matching row the caller gets a default-constructed User, not an exception.
    return find.nextRow() ? readUser(&find) : User();
}

User UserDaoImpl::findUserByUserName(QString const& userName)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindUserByName));
    find.bind(userName);
    return find.nextRow() ? readUser(&find) : User();
}

UserSet UserDaoImpl::selectAllUsers()
{
    return selectUsers(kSelectAllUsers);
}

UserSet UserDaoImpl::selectUsersByAdminRole(bool isAdmin)
{
    return selectUsers(isAdmin ? kSelectAdmins : kSelectNonAdmins);
}

// The text must select whole USER rows and hold no placeholders, since nothing is bound here.
UserSet UserDaoImpl::selectUsers(const char* sql)
{
    UserSet users;
    SQLiteStatementWrapper select(m_needs->preparedStatement(sql));
    while (select.nextRow())
        users.insert(readUser(&select));
    return users;
}

}  // namespace storage_impl
