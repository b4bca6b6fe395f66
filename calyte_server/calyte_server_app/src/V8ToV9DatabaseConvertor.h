#pragma once

#include "TextMessageProperties.h"
#include "TextMessageType.h"
#include "UserProperties.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// Turns the database file of the previous version ("calyte_server_database_v8.db") into one of
// the current version, once, when the storage directory holds the old file and no current one.
// The old file is only read. The new one is written under a temporary name and takes its own
// name only once the whole conversion is committed, so that a run stopped half-way never leaves
// a current file that hides the unconverted data. Main thread only, before the storage opens.
class V8ToV9DatabaseConvertor
{
public:
    // True when there was nothing to convert or the conversion succeeded; false after a failure,
    // which leaves no current file behind. Throws nothing.
    bool tryToConvertIfNotExists(const QString& storageDirectoryPath);

    // Readers of the old serialized records. They never fail: what they cannot read they log
    // and skip.
    static UserProperties userPropsFromSerializedProfileFields(const QByteArray& serialized);
    static void processSerializedTextMessageMetadata(const QByteArray& serialized, TextMessageType* type,
                                                     TextMessageProperties* properties);
    static void processSerializedTextMessageMetadataProperties(const QByteArray& serialized,
                                                               TextMessageProperties* properties);

private:
    // Each step throws the QSqlError of the first statement that fails.
    void openDatabases(const QString& v8FilePathName, const QString& v9FilePathName);
    void createTables();
    void convertTables();
    void closeDatabases();

    void createIdCounterTable();
    void createRoomTable();
    void createUserTable();
    void createUserToRoomRelationTable();
    void createUserPictureTable();
    void createTextMessageTable();
    void createAttachmentTable();
    void createAttachmentDownloadTaskTable();
    void createAttachmentUploadTaskTable();
    void createLocalDataItemTable();
    void createServerPropertyTable();

    void convertIdCounterTable();
    void convertRoomTable();
    void convertUserTable();
    void convertUserToRoomRelationTable();
    void convertUserPictureTable();
    void convertTextMessageTable();
    void convertAttachmentTable();
    // The download and upload task tables: the same columns under two names.
    void convertTransferTaskTable(const QString& table);
    void convertLocalDataItemTable();
    void convertServerPropertyTable();

    void execV9(const QString& sql);

    QSqlDatabase m_v8Database;
    QSqlDatabase m_v9Database;
};
