/*
 * Copies a version-8 SQLite database into a new file with the version-9 tables, reshaping rows
 * where the two differ. The entry method builds the new file under a temporary name in one
 * transaction and renames it after the commit, so the final name appears only on a finished
 * database. In between, the tables are created and then filled by convertTable, to which each
 * table's method hands its column lists and a row function. Those methods share the two member
 * connections, which must be open first. SQL errors travel as thrown QSqlError values to the entry
 * method, which logs them and answers false.
 */
#include "V8ToV9DatabaseConvertor.h"

#include "ArgList.h"
#include "AttachmentProperties.h"
#include "DatabaseSchema.h"
#include "LocalDataItemDataType.h"
#include "TextMarkupType.h"
#include "UserToRoomRelationProperties.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <functional>

using namespace storage_impl;

namespace {

const char kV8FileName[] = "calyte_server_database_v8.db";
const char kV9FileName[] = "calyte_server_database_v9.db";
// The new file's name until the conversion is committed.
const char kTemporarySuffix[] = ".converting";
// SQLite names a rollback journal by appending this to the database's file name, so the two files
// belong together and are removed together.
const char kJournalSuffix[] = "-journal";

// Logs the start and, at end(), the end of one table's conversion with its duration.
class LogTableCvt
{
public:
    explicit LogTableCvt(const QString& tableName)
        : m_tableName(tableName)
    {
        qDebug().noquote() << QStringLiteral("    Converting ") + m_tableName + QStringLiteral(" table...");
        m_timer.start();
    }

    // Not reached when a statement throws, so a start line without its end line shows which table
    // failed.
    void end()
    {
        qDebug().noquote() << QStringLiteral("    Done converting ") + m_tableName + QStringLiteral(" table.")
                + QStringLiteral(" (") + QString::number(m_timer.elapsed()) + QStringLiteral(" ms)");
    }

private:
    QString m_tableName;
    QElapsedTimer m_timer;
};

// A query on the version-8 connection whose stepping errors are thrown.
class SqlQuery
{
public:
    explicit SqlQuery(const QSqlDatabase& db)
        : m_query(db)
    {
        // Rows are visited once, in order. Forward-only mode spares the driver from caching the
        // rows already passed, which matters for large tables.
        m_query.setForwardOnly(true);
    }

    void exec(const QString& sql)
    {
        if (!m_query.exec(sql))
            throw m_query.lastError();
    }

    bool next()
    {
        // False means either the end of the rows or an error, and only lastError() tells them
        // apart. Without the check a read error halfway would pass for the end of the table, and a
        // shortened copy would be committed.
        const bool hasRow = m_query.next();
        if (m_query.lastError().isValid())
            throw m_query.lastError();
        return hasRow;
    }

    QVariant value(int i) const { return m_query.value(i); }

    // NULL and values that are no number give 0.
    template <typename T>
    T value(int i) const;

private:
    QSqlQuery m_query;
};

template <>
int SqlQuery::value<int>(int i) const
{
    bool ok = false;
    const int number = m_query.value(i).toInt(&ok);
    return ok ? number : 0;
}

template <>
qint64 SqlQuery::value<qint64>(int i) const
{
    bool ok = false;
    const qint64 number = m_query.value(i).toLongLong(&ok);
    return ok ? number : 0;
}

// An empty byte form is stored as NULL, not as an empty blob.
QVariant blobOrNull(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

// For a column that has no source in the old table.
QVariant nullBlob()
{
    return QVariant(QMetaType::fromType<QByteArray>());
}

// One table: the version-8 columns read, in order, and the current ones written, in bind order.
struct TableConversion
{
    // The same name is used for reading the old table and writing the new one.
    QString tableName;
    // The position here is the index convertRow passes to row.value(): the fourth name is
    // value(3).
    QStringList columnsRead;
    // convertRow must deliver exactly one value per name, in this order, because the values are
    // bound by position.
    QStringList columnsWritten;
    // The values to bind for the current row; false to leave the row out.
    std::function<bool(const SqlQuery& row, QVariantList* values)> convertRow;
};

// Streams one table from the old database to the new one, a row at a time, through a single
// prepared insert. Names are pasted into the SQL as text, so they have to be plain identifiers, as
// the literals of the callers are; the row values are bound instead.
void convertTable(const QSqlDatabase& v8Database, const QSqlDatabase& v9Database, const TableConversion& table)
{
    LogTableCvt log(table.tableName);
    SqlQuery select(v8Database);
    select.exec(QStringLiteral("SELECT %1 FROM %2").arg(table.columnsRead.join(QStringLiteral(", ")), table.tableName));
    // Three columns to write give "?, ?, ?".
    QStringList placeholders;
    for (qsizetype i = 0; i < table.columnsWritten.size(); ++i)
        placeholders << QStringLiteral("?");
    QSqlQuery insert(v9Database);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.tableName, table.columnsWritten.join(QStringLiteral(", ")),
                                 placeholders.join(QStringLiteral(", ")))))
        throw insert.lastError();
    while (select.next()) {
        // A fresh list for each row, since row functions may append to it rather than assign it.
        QVariantList values;
        if (!table.convertRow(select, &values))
            continue;
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        // One refused row ends the whole conversion: the exception leaves the transaction
        // uncommitted, and the caller discards the file.
        if (!insert.exec())
            throw insert.lastError();
    }
    log.end();
}

// Copies the row's values unchanged.
bool copyRow(const SqlQuery& row, int columnCount, QVariantList* values)
{
    // Appends instead of assigning, so a caller can copy the leading columns and add its own
    // values behind them. The constant true lets a row function return the call directly.
    for (int i = 0; i < columnCount; ++i)
        values->append(row.value(i));
    return true;
}

// A file that does not exist counts as removed. The journal is tried even when the database file
// could not be deleted.
bool removeDatabaseFiles(const QString& filePathName)
{
    bool removed = true;
    for (const QString& path : {filePathName, filePathName + QLatin1String(kJournalSuffix)}) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

// Gives file failures the type the SQL failures have, so that one catch clause logs the text of
// both.
QSqlError fileError(const QString& text)
{
    return QSqlError(text, QString(), QSqlError::ConnectionError);
}

}  // namespace

// True also when there was nothing to do: no directory, no version-8 file, or a version-9 file
// already in place. False means that an attempted conversion failed. The version-8 file stays
// where it is in either case, so a later call after a failure tries again from the beginning.
bool V8ToV9DatabaseConvertor::tryToConvertIfNotExists(const QString& storageDirectoryPath)
{
    const QDir directory(storageDirectoryPath);
    if (!directory.exists())
        return true;
    const QString v8FilePathName = directory.absoluteFilePath(QLatin1String(kV8FileName));
    const QString v9FilePathName = directory.absoluteFilePath(QLatin1String(kV9FileName));
    if (!QFileInfo::exists(v8FilePathName) || QFileInfo::exists(v9FilePathName))
        return true;

    qDebug() << "Start converting database from v8 to v9...";
    QElapsedTimer timer;
    timer.start();
    const QString temporaryFilePathName = v9FilePathName + QLatin1String(kTemporarySuffix);
    // Set only once COMMIT has succeeded, and cleared again if the rename fails; it alone decides
    // between keeping and deleting the new file.
    bool committed = false;
    try {
        // What an interrupted run left, its journal included: a journal would be played back
        // into the new file.
        if (!removeDatabaseFiles(temporaryFilePathName))
            throw fileError(QStringLiteral("Cannot remove ") + temporaryFilePathName);
        // Owner only, as the storage makes its file: it holds password hashes and secrets. The
        // journal takes the file's mode.
        QFile file(temporaryFilePathName);
        // NewOnly refuses a file that already exists, so the permissions given here are those of a
        // file created by this call. SQLite takes the empty file for an empty database.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            throw fileError(QStringLiteral("Cannot create ") + temporaryFilePathName);
        file.close();
        openDatabases(v8FilePathName, temporaryFilePathName);
        execV9(QStringLiteral("PRAGMA foreign_keys = ON"));
        // One transaction spans the table creation and all rows. It makes the result all or
        // nothing, and also spares SQLite a commit to disk for each insert.
        execV9(QStringLiteral("BEGIN TRANSACTION"));
        createTables();
        convertTables();
        execV9(QStringLiteral("COMMIT"));
        committed = true;
    } catch (const QSqlError& error) {
        qCritical() << "Database conversion failed:" << error.text();
    } catch (...) {
        qCritical() << "Database conversion failed:" << "unspecified error";
    }
    // Done on success and failure alike, and before the file is renamed or deleted, so that no
    // connection still has it open.
    closeDatabases();
    // QFile::rename does not overwrite, so a version-9 file that has appeared in the meantime is
    // kept and the conversion counts as failed.
    if (committed && !QFile::rename(temporaryFilePathName, v9FilePathName)) {
        qCritical() << "Database conversion failed:" << QStringLiteral("Cannot rename ") + temporaryFilePathName;
        committed = false;
    }
    if (!committed) {
        removeDatabaseFiles(temporaryFilePathName);
        return false;
    }
    qDebug().noquote() << QString::asprintf("Done converting database. (%lld ms)", timer.elapsed());
    return true;
}

// The file paths double as connection names. They differ from each other and from Qt's default
// connection, so neither addDatabase call replaces the other's connection.
void V8ToV9DatabaseConvertor::openDatabases(const QString& v8FilePathName, const QString& v9FilePathName)
{
    m_v8Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), v8FilePathName);
    m_v8Database.setDatabaseName(v8FilePathName);
    if (!m_v8Database.open())
        throw m_v8Database.lastError();
    m_v9Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), v9FilePathName);
    m_v9Database.setDatabaseName(v9FilePathName);
    if (!m_v9Database.open())
        throw m_v9Database.lastError();
}

void V8ToV9DatabaseConvertor::closeDatabases()
{
    // Also right after an open that failed halfway: a member never assigned has an empty
    // connection name and is skipped.
    for (QSqlDatabase* db : {&m_v8Database, &m_v9Database}) {
        // Read before the handle is reset, which loses the name. The reset itself must precede
        // removeDatabase, because Qt warns that a connection is still in use while a handle refers
        // to it.
        const QString connectionName = db->connectionName();
        db->close();
        *db = QSqlDatabase();
        if (!connectionName.isEmpty())
            QSqlDatabase::removeDatabase(connectionName);
    }
}

void V8ToV9DatabaseConvertor::execV9(const QString& sql)
{
    QSqlQuery query(m_v9Database);
    if (!query.exec(sql))
        throw query.lastError();
}

// Runs inside the open transaction. SQLite's table creation is transactional too, so a failure at
// the last table leaves none of the earlier ones committed.
void V8ToV9DatabaseConvertor::createTables()
{
    qDebug().noquote() << "  Creating tables...";
    QElapsedTimer timer;
    timer.start();
    createIdCounterTable();
    createRoomTable();
    createUserTable();
    createUserToRoomRelationTable();
    createUserPictureTable();
    createTextMessageTable();
    createAttachmentTable();
    createAttachmentDownloadTaskTable();
    createAttachmentUploadTaskTable();
    createLocalDataItemTable();
    createServerPropertyTable();
    qDebug().noquote() << QString::asprintf("  Done creating tables. (%lld ms)", timer.elapsed());
}

// The statement comes from DatabaseSchema, as in the methods below. The column names that the
// convert methods write have to match it, or preparing their insert fails and ends the conversion.
void V8ToV9DatabaseConvertor::createIdCounterTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateIdCounterTable));
}

void V8ToV9DatabaseConvertor::createRoomTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateRoomTable));
}

void V8ToV9DatabaseConvertor::createUserTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateUserTable));
}

void V8ToV9DatabaseConvertor::createUserToRoomRelationTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateUserToRoomRelationTable));
}

void V8ToV9DatabaseConvertor::createUserPictureTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateUserPictureTable));
}

void V8ToV9DatabaseConvertor::createTextMessageTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateTextMessageTable));
}

void V8ToV9DatabaseConvertor::createAttachmentTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateAttachmentTable));
}

void V8ToV9DatabaseConvertor::createAttachmentDownloadTaskTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateAttachmentDownloadTaskTable));
}

void V8ToV9DatabaseConvertor::createAttachmentUploadTaskTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateAttachmentUploadTaskTable));
}

void V8ToV9DatabaseConvertor::createLocalDataItemTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateLocalDataItemTable));
}

void V8ToV9DatabaseConvertor::createServerPropertyTable()
{
    execV9(QString::fromUtf8(DatabaseSchema::kCreateServerPropertyTable));
}

// With foreign keys enforced, the order counts: a row must find the rows it refers to already
// there. Users and rooms therefore come before their relations and messages, messages before
// attachments, and attachments before the transfer tasks that carry their ids.
void V8ToV9DatabaseConvertor::convertTables()
{
    qDebug().noquote() << "  Converting tables...";
    QElapsedTimer timer;
    timer.start();
    convertIdCounterTable();
    convertRoomTable();
    convertUserTable();
    convertUserToRoomRelationTable();
    convertUserPictureTable();
    convertTextMessageTable();
    convertAttachmentTable();
    convertTransferTaskTable(QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"));
    convertTransferTaskTable(QStringLiteral("ATTACHMENT_UPLOAD_TASK"));
    convertLocalDataItemTable();
    convertServerPropertyTable();
    qDebug().noquote() << QString::asprintf("  Done converting tables. (%lld ms)", timer.elapsed());
}

// Both columns are carried over as they are, so new ids continue from where the old counters
// stood.
void V8ToV9DatabaseConvertor::convertIdCounterTable()
{
    const QStringList columns{QStringLiteral("ENTITY_TYPE"), QStringLiteral("NEXT_ENTITY_ID")};
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("ID_COUNTER"), columns, columns,
                  [](const SqlQuery& row, QVariantList* values) { return copyRow(row, 2, values); }});
}

// The single old timestamp fills both time columns: a room last modified at 5000 is also recorded
// as created at 5000. Its new properties column starts as NULL.
void V8ToV9DatabaseConvertor::convertRoomTable()
{
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("ROOM"),
                  {QStringLiteral("ROOM_ID"), QStringLiteral("ROOM_TYPE"), QStringLiteral("ROOM_NAME"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  {QStringLiteral("ROOM_ID"), QStringLiteral("ROOM_TYPE"), QStringLiteral("ROOM_NAME"),
                   QStringLiteral("PROPERTIES"), QStringLiteral("CREATED_UTC_MILLIS"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  [](const SqlQuery& row, QVariantList* values) {
                      // The old rows carry no creation time.
                      *values = {row.value(0), row.value(1), row.value(2), nullBlob(), row.value(3), row.value(3)};
                      return true;
                  }});
}

void V8ToV9DatabaseConvertor::convertUserTable()
{
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("USER"),
                  {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"), QStringLiteral("PASSWORD_HASH"),
                   QStringLiteral("ACCOUNT_STATUS"), QStringLiteral("USER_ROLES"), QStringLiteral("PROFILE_FIELDS"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"), QStringLiteral("PASSWORD_HASH"),
                   QStringLiteral("ACCOUNT_STATUS"), QStringLiteral("IS_ADMIN"), QStringLiteral("PROPERTIES"),
                   QStringLiteral("CREATED_UTC_MILLIS"), QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  [](const SqlQuery& row, QVariantList* values) {
                      // Only the lowest bit of the old role mask becomes the admin flag: roles 5
                      // give 1, roles 6 give 0. NULL reads as 0, hence no admin.
                      const qint64 isAdmin = row.value<qint64>(4) & 1;
                      // Unreadable profile bytes cost only the profile: the helper logs a warning
                      // and returns default properties, and the account is still written with its
                      // name, hash and status.
                      const UserProperties properties = userPropsFromSerializedProfileFields(row.value(5).toByteArray());
                      *values = {row.value(0), row.value(1), row.value(2), row.value(3), isAdmin,
                                 blobOrNull(properties.toByteArray()), row.value(6), row.value(6)};
                      return true;
                  }});
}

void V8ToV9DatabaseConvertor::convertUserToRoomRelationTable()
{
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("USER_TO_ROOM_RELATION"),
                  {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID"), QStringLiteral("STATE")},
                  {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID"), QStringLiteral("PROPERTIES")},
                  [](const SqlQuery& row, QVariantList* values) {
                      // The old column packs four flags into one number: 5 is 1 + 4, a moderator
                      // with the room pinned, neither archived nor muted. NULL reads as 0, which
                      // clears all four.
                      const int state = row.value<int>(2);
                      UserToRoomRelationProperties properties;
                      properties.setModerator((state & 1) != 0);
                      properties.setArchived((state & 2) != 0);
                      properties.setPinned((state & 4) != 0);
                      properties.setNotificationsMuted((state & 8) != 0);
                      *values = {row.value(0), row.value(1), blobOrNull(properties.toByteArray())};
                      return true;
                  }});
}

// The picture bytes move unchanged into a column with another name; binding by position makes that
// work. The old modification time serves as the creation time as well.
void V8ToV9DatabaseConvertor::convertUserPictureTable()
{
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("USER_PICTURE"),
                  {QStringLiteral("USER_ID"), QStringLiteral("USER_PICTURE_DATA"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  {QStringLiteral("USER_ID"), QStringLiteral("IMAGE_DATA"), QStringLiteral("PROPERTIES"),
                   QStringLiteral("CREATED_UTC_MILLIS"), QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  [](const SqlQuery& row, QVariantList* values) {
                      *values = {row.value(0), row.value(1), nullBlob(), row.value(2), row.value(2)};
                      return true;
                  }});
}

void V8ToV9DatabaseConvertor::convertTextMessageTable()
{
    convertTable(
        m_v8Database, m_v9Database,
        {QStringLiteral("TEXT_MESSAGE"),
         {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID"),
          QStringLiteral("PARENT_TEXT_MESSAGE_ID"), QStringLiteral("CONTENT_TYPE"), QStringLiteral("CONTENT"),
          QStringLiteral("PRIORITY"), QStringLiteral("METADATA"), QStringLiteral("CREATED_UTC_MILLIS"),
          QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
         {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID"),
          QStringLiteral("PARENT_TEXT_MESSAGE_ID"), QStringLiteral("TEXT_MESSAGE_TYPE"),
          QStringLiteral("TEXT_MARKUP_TYPE"), QStringLiteral("TEXT_MESSAGE_TEXT"), QStringLiteral("PROPERTIES"),
          QStringLiteral("CREATED_UTC_MILLIS"), QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
         [](const SqlQuery& row, QVariantList* values) {
             const int contentType = row.value<int>(4);
             // Content types 2 to 4 have the same numbers as markup types and are taken over
             // directly, so 3 becomes the markup type numbered 3. Others, such as 7, or NULL read
             // as 0, become plain text.
             const TextMarkupType markup =
                 contentType >= 2 && contentType <= 4 ? TextMarkupType::fromInt(contentType) : TextMarkupType::TextPlain;
             // Read as bytes and decoded as UTF-8, so that the new column is bound as text even if
             // the old value was a blob. NULL is kept apart from empty content and stays NULL.
             const QVariant content = row.value(5);
             const QVariant text = content.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                    : QVariant(QString::fromUtf8(content.toByteArray()));
             // Holds unless the metadata names another type under key 1.
             TextMessageType type = TextMessageType::Regular;
             TextMessageProperties properties;
             // The priority leaves its own column and joins the properties. The metadata call
             // below adds to the same object and has no key for the priority, so it does not touch
             // this value.
             properties.setPriority(TextMessagePriority::fromInt(row.value<int>(6)));
             processSerializedTextMessageMetadata(row.value(7).toByteArray(), &type, &properties);
             *values = {row.value(0), row.value(1), row.value(2), row.value(3), int(type.value()), int(markup.value()),
                        text, blobOrNull(properties.toByteArray()), row.value(8), row.value(9)};
             return true;
         }});
}

void V8ToV9DatabaseConvertor::convertAttachmentTable()
{
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("ATTACHMENT"),
                  {QStringLiteral("ATTACHMENT_ID"), QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID"),
                   QStringLiteral("ATTACHMENT_STATE"), QStringLiteral("FILE_NAME"), QStringLiteral("FILE_SIZE"),
                   QStringLiteral("FILE_CHECKSUM"), QStringLiteral("FILE_METADATA"), QStringLiteral("HAS_THUMBNAIL"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  {QStringLiteral("ATTACHMENT_ID"), QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID"),
                   QStringLiteral("ATTACHMENT_STATE"), QStringLiteral("FILE_NAME"), QStringLiteral("FILE_SIZE"),
                   QStringLiteral("FILE_CHECKSUM"), QStringLiteral("PROPERTIES"), QStringLiteral("CREATED_UTC_MILLIS"),
                   QStringLiteral("LAST_MODIFIED_UTC_MILLIS")},
                  [](const SqlQuery& row, QVariantList* values) {
                      // The first seven columns have the same names and order in both lists and
                      // are copied as they stand. The three values appended next complete the ten
                      // columns written.
                      copyRow(row, 7, values);
                      AttachmentProperties properties;
                      // The thumbnail flag moves from its own column into the properties; NULL
                      // counts as no thumbnail.
                      properties.setHasThumbnail(row.value<int>(8) != 0);
                      *values << blobOrNull(properties.toByteArray()) << row.value(9) << row.value(9);
                      return true;
                  }});
}

// Serves the download and the upload table, whose three columns are the same; only the table name
// differs.
void V8ToV9DatabaseConvertor::convertTransferTaskTable(const QString& table)
{
    const QStringList columns{QStringLiteral("ATTACHMENT_ID"), QStringLiteral("FILE_PATH_NAME"),
                              QStringLiteral("STATE")};
    convertTable(m_v8Database, m_v9Database,
                 {table, columns, columns,
                  [](const SqlQuery& row, QVariantList* values) { return copyRow(row, 3, values); }});
}

// Copies the items except the saved cache snapshot. The type is tested for NULL first because
// value<int> turns NULL into 0, so a row without a type would otherwise be compared as type 0.
void V8ToV9DatabaseConvertor::convertLocalDataItemTable()
{
    const QStringList columns{QStringLiteral("LOCAL_DATA_ITEM_ID"), QStringLiteral("DATA_TYPE"),
                              QStringLiteral("DATA")};
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("LOCAL_DATA_ITEM"), columns, columns, [](const SqlQuery& row, QVariantList* values) {
                      // A saved cache snapshot was computed from the old tables, which the conversion
                      // rewrites, and no trigger guards it in the new file.
                      if (!row.value(1).isNull() && row.value<int>(1) == LocalDataItemDataType::StorageCache)
                          return false;
                      return copyRow(row, 3, values);
                  }});
}

// TYPE and DATA are copied without being interpreted, so the server keeps its stored properties
// across the conversion.
void V8ToV9DatabaseConvertor::convertServerPropertyTable()
{
    const QStringList columns{QStringLiteral("TYPE"), QStringLiteral("DATA")};
    convertTable(m_v8Database, m_v9Database,
                 {QStringLiteral("SERVER_PROPERTY"), columns, columns,
                  [](const SqlQuery& row, QVariantList* values) { return copyRow(row, 2, values); }});
}

// The old form is a list of byte arrays, each of them a serialized list of its own with the key at
// index 0 and the value at index 1. A bad entry is logged and passed over, so the remaining fields
// still count; only an unreadable outer list gives up the whole profile.
UserProperties V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(const QByteArray& serialized)
{
    ArgList fields;
    if (!ArgList::fromByteArray(serialized, &fields)) {
        qWarning() << "Invalid serialized profile fields data";
        return UserProperties();
    }
    // These are the key numbers stored in the old data, so order and start value must not change:
    // DateOfBirth is 6, JobDescription 9, PhoneNumbers 10, PostalAddresses 13. The code below also
    // relies on the list-valued keys being the last four.
    enum Key { Title = 1, FirstName, MiddleName, LastName, Nickname, DateOfBirth, JobTitle, JobDepartment,
               JobDescription, PhoneNumbers, EmailAddresses, SocialProfileUrls, PostalAddresses };
    // Indexed directly by key, which leaves slot 0 and the slot of DateOfBirth unused.
    QString texts[JobDescription + 1];
    // Also indexed by key; only slots 10 to 13 are filled.
    QList<QString> lists[PostalAddresses + 1];
    // A Julian day number, with -1 for no date: 2440588 is 1 January 1970. The marker needs its
    // own test below, because QDate would accept -1 as a real day far in the past.
    qint64 dateOfBirth = -1;
    for (qint64 i = 0; i < fields.size(); ++i) {
        QByteArray fieldBytes;
        if (!fields.getByteArray(i, &fieldBytes)) {
            qWarning() << "Serialized profile field at" << i << "has incorrect type";
            continue;
        }
        ArgList field;
        if (!ArgList::fromByteArray(fieldBytes, &field)) {
            qWarning() << "Failed to deserialize profile field at" << i;
            continue;
        }
        qint16 key = 0;
        // The range test also protects the arrays: the key is used as their index below, and 0 or
        // 14 must not get that far.
        if (!field.getInt16(0, &key) || key < Title || key > PostalAddresses) {
            qWarning() << "Invalid type of profile field at" << i;
            continue;
        }
        bool read = false;
        // The key decides the type to read: 6 a 64-bit number, 10 and above a list of strings, the
        // rest a single string.
        if (key == DateOfBirth)
            read = field.getInt64(1, &dateOfBirth);
        else if (key >= PhoneNumbers)
            read = field.getStringList(1, &lists[key]);
        else
            read = field.getString(1, &texts[key]);
        if (!read)
            qWarning() << "Invalid value of profile field at" << i;
    }

    UserProperties properties;
    properties.setTitle(texts[Title]);
    properties.setFirstName(texts[FirstName]);
    properties.setMiddleName(texts[MiddleName]);
    properties.setLastName(texts[LastName]);
    properties.setNickname(texts[Nickname]);
    // Out of the date type's range gives the invalid date as -1 does.
    properties.setDateOfBirth(dateOfBirth == -1 ? QDate() : QDate::fromJulianDay(dateOfBirth));
    properties.setJobTitle(texts[JobTitle]);
    properties.setJobDepartment(texts[JobDepartment]);
    properties.setJobDescription(texts[JobDescription]);
    properties.setPhoneNumbers(lists[PhoneNumbers]);
    properties.setSocialProfileUrls(lists[SocialProfileUrls]);
    properties.setPostalAddresses(lists[PostalAddresses]);
    // The new properties hold one address, so the first of the old list is taken and further ones
    // are not carried over. The test for an empty list is needed because first() requires an
    // element.
    properties.setEmailAddress(lists[EmailAddresses].isEmpty() ? QString() : lists[EmailAddresses].first());
    return properties;
}

// Reads the old metadata, a flat list in which keys and values alternate. The results go into the
// caller's objects, so when the bytes cannot be parsed the message keeps the type and priority set
// beforehand.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(const QByteArray& serialized,
                                                                   TextMessageType* type,
                                                                   TextMessageProperties* properties)
{
    ArgList metadata;
    if (!ArgList::fromByteArray(serialized, &metadata)) {
        qWarning() << "Incorrect serialized message metadata data";
        return;
    }
    // Keys sit at even indexes and their values right behind them, so a list of four entries holds
    // pairs at 0 and 2. A continue still advances by two, which skips the value along with its
    // unknown key and keeps the pairs aligned.
    for (qint64 i = 0; i < metadata.size(); i += 2) {
        qint8 key = 0;
        if (!metadata.getInt8(i, &key) || key < 1 || key > 6) {
            qWarning() << "Incorrect metadata type at" << i;
            continue;
        }
        // Each case stores here whether its value had the expected type. The assignments inside
        // the conditions are intended: the single warning after the switch depends on them.
        bool read = false;
        switch (key) {
        case 1: {
            qint16 value = 0;
            if ((read = metadata.getInt16(i + 1, &value)))
                *type = TextMessageType::fromInt(value);
            break;
        }
        case 2: {
            QByteArray value;
            if ((read = metadata.getByteArray(i + 1, &value))) {
                // Bytes that yield a null duration leave the property unset, without a warning,
                // since the value did have the right type.
                const DateTimeDuration duration = DateTimeDuration::fromByteArray(value);
                if (!duration.isNull())
                    properties->setDateTimeDuration(duration);
            }
            break;
        }
        // Status and type of an issue are both stored as 8-bit numbers, so they share the reading
        // and differ only in the setter.
        case 3:
        case 4: {
            qint8 value = 0;
            if ((read = metadata.getInt8(i + 1, &value))) {
                if (key == 3)
                    properties->setIssueStatus(IssueStatus::fromInt(value));
                else
                    properties->setIssueType(IssueType::fromInt(value));
            }
            break;
        }
        case 5: {
            qint64 value = 0;
            // The old form names one assignee.
            if ((read = metadata.getInt64(i + 1, &value)))
                properties->setIssueAssignees(FlatSet<qint64>({value}));
            break;
        }
        // The value is itself a serialized list, handled by the method below. That one logs its
        // own problems; read tells only whether there were bytes to hand over.
        case 6: {
            QByteArray value;
            if ((read = metadata.getByteArray(i + 1, &value)))
                processSerializedTextMessageMetadataProperties(value, properties);
            break;
        }
        }
        if (!read)
            qWarning() << "Incorrect metadata value type at" << i + 1;
    }
}

// Keys and values alternate here as in the metadata around it, but the keys are 16 bits wide and
// the values are byte arrays throughout. An unreadable list leaves the properties as they are.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(const QByteArray& serialized,
                                                                             TextMessageProperties* properties)
{
    ArgList pairs;
    if (!ArgList::fromByteArray(serialized, &pairs)) {
        qWarning() << "Incorrect metadata properties data";
        return;
    }
    for (qint64 i = 0; i < pairs.size(); i += 2) {
        qint16 key = 0;
        if (!pairs.getInt16(i, &key) || key < 1 || key > 3) {
            qWarning() << "Incorrect property key type at" << i;
            continue;
        }
        QByteArray value;
        // A value of another type loses only its own pair; the loop goes on with the next key.
        if (!pairs.getByteArray(i + 1, &value)) {
            qWarning() << "Incorrect property data type at" << i;
            continue;
        }
        if (key == 1) {
            // The read below takes eight bytes, so a shorter value must not reach it; of a longer
            // one the first eight count. They are little-endian whatever the host: E8 03 followed
            // by six zero bytes is 1000.
            if (value.size() < 8)
                qWarning() << "Failed to read last edited timestamp";
            else
                properties->setLastEditedUtcMillis(qFromLittleEndian<qint64>(value.constData()));
        } else if (key == 2) {
            // An empty map, whether stored so or the result of bytes that gave no entries, leaves
            // the property unset.
            const TextMessageReadTimestamps timestamps = TextMessageReadTimestamps::fromByteArray(value);
            if (!timestamps.userIdToReadUtcMillisMap().isEmpty())
                properties->setTextMessageReadTimestamps(timestamps);
        }
    }
}
