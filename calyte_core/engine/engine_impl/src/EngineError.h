#pragma once

#include <QString>
#include <QtGlobal>

// The not-found and already-exists texts that engines log and that request handlers and
// permission watchers put in their log lines and error responses.
class EngineError
{
public:
    static QString msgUserToRoomRelationNotFound(qint64 userId, qint64 roomId);
    static QString msgUserNotFoundByUserId(qint64 userId);
    static QString msgRoomNotFoundByRoomId(qint64 roomId);
    static QString msgAttachmentNotFoundByAttachmentId(qint64 attachmentId);
    static QString msgTextMessageNotFoundByTextMessageId(qint64 textMessageId);
    static QString msgTopLevelTextMessageExpectedByTextMessageId(qint64 textMessageId);
    static QString msgTextMessageAlreadyExistsWithTextMessageId(qint64 textMessageId);
};
