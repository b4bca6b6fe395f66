/*
 * Builds test records with predictable contents and writes them through the DAOs, so that a test
 * can prepare data without the engine taking part. Attachments depend on messages: storeAttachment
 * reads the room from the stored message, so the message has to be stored first. The function
 * everything turns the storage into one text, which lets a test compare the state before and after
 * a call with a single string comparison.
 */
#pragma once

#include "Attachment.h"
#include "AttachmentDownloadTask.h"
#include "AttachmentUploadTask.h"
#include "Storage.h"
#include "TextMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Rows the cascade tests store straight through the DAOs, without events: messages (until the
// text-message engine lands), attachments with their transfer tasks.
namespace stored_rows {

inline TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 parentId = 0, qint64 createdUtcMillis = 100)
{
    // The creation time also serves as the last-modified time, so a default message carries 100 in
    // both. The text follows the id: message 4 reads "text 4".
    return TextMessage(id, userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("text %1").arg(id), TextMessageProperties(), createdUtcMillis,
                       createdUtcMillis);
}

inline void storeMessage(Storage* storage, qint64 id, qint64 userId, qint64 roomId, qint64 parentId = 0,
                         qint64 createdUtcMillis = 100)
{
    storage->textMessageDao()->insertTextMessage(message(id, userId, roomId, parentId, createdUtcMillis));
}

inline Attachment attachment(qint64 id, qint64 textMessageId, qint64 roomId, qint64 fileSize = 5)
{
    // The fixed times 30 (created) and 40 (last modified) lie far in the past, so a test can tell
    // whether a call kept them or wrote the current clock. Tests also call this to rebuild the
    // expected record of a stored attachment.
    return Attachment(id, textMessageId, roomId, AttachmentState::Initial, QStringLiteral("file%1.txt").arg(id),
                      fileSize, QByteArray(), AttachmentProperties(), 30, 40);
}

// The attachment of a stored message, with an upload and a download task when asked.
inline void storeAttachment(Storage* storage, qint64 id, qint64 textMessageId, bool withUploadTask = false,
                            bool withDownloadTask = false)
{
    const TextMessage textMessage = storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    // The room comes from the message rather than from the caller, so the two rows cannot disagree
    // about it.
    storage->attachmentDao()->insertAttachment(attachment(id, textMessageId, textMessage.roomId()));
    if (withUploadTask) {
        // The path is derived from the id, for example "/up/1", and no file is created there.
        storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(id, QStringLiteral("/up/%1").arg(id), AttachmentUploadTaskState::Active));
    }
    if (withDownloadTask) {
        storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(id, QStringLiteral("/down/%1").arg(id), AttachmentDownloadTaskState::Active));
    }
}

// A text value as a log line shows it.
inline QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Everything stored, as one text, for before-and-after comparisons.
inline QString everything(Storage* storage)
{
    QStringList parts;
    parts << storage->userDao()->selectAllUsers().toString();
    parts << storage->roomDao()->selectAllRooms().toString();
    parts << storage->userToRoomRelationDao()->selectAllUserToRoomRelations().toString();
    TextMessageDao* textMessageDao = storage->textMessageDao();
    // There is no room filter here, so a message whose room row is gone still shows up in the
    // text.
    for (const TextMessage& textMessage :
         textMessageDao->selectTextMessagesByTextMessageIds(textMessageDao->selectAllTextMessageIds()))
        parts << textMessage.toString();
    for (const Room& room : storage->roomDao()->selectAllRooms()) {
        // Attachments are reached room by room, through the ids of the last-modified map, so those
        // of a room that is no longer stored are not listed here.
        for (const Attachment& attachment : storage->attachmentDao()->selectAttachmentsByAttachmentIds(
                 storage->attachmentDao()->attachmentIdToLastModifiedMap(room.roomId()).entityIds()))
            parts << attachment.toString();
        parts << storage->roomPictureDao()->findRoomPictureByRoomId(room.roomId()).toString();
    }
    for (const User& user : storage->userDao()->selectAllUsers())
        parts << storage->userPictureDao()->findUserPictureByUserId(user.userId()).toString();
    for (const AttachmentUploadTask& task : storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks())
        parts << task.toString();
    for (const AttachmentDownloadTask& task : storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks())
        parts << task.toString();
    for (const UserSessionSnapshot& snapshot : storage->userSessionSnapshotDao()->allUserSessionSnapshots())
        parts << QString::fromLatin1(snapshot.userSessionId().toHex());
    // The total count still reveals attachments that the walk over the rooms passes by.
    parts << QString::number(storage->attachmentDao()->attachmentCount());
    return parts.join(QLatin1Char('\n'));
}

}  // namespace stored_rows
