/*
 * Builds fixed English texts around decimal ids, without looking anything up, logging or throwing.
 * Zero and negative ids are printed as they are, and QString::number adds no locale grouping, so
 * 1234567 stays 1234567 in a log search.
 */
#include "EngineError.h"

// Both parameters are qint64, so swapped ids compile and give a misleading text. With userId 7 and
// roomId 12 the result is "UserToRoomRelation not found by userId=7 and roomId=12."
QString EngineError::msgUserToRoomRelationNotFound(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=") + QString::number(userId)
        + QStringLiteral(" and roomId=") + QString::number(roomId) + QLatin1Char('.');
}

QString EngineError::msgUserNotFoundByUserId(qint64 userId)
{
    return QStringLiteral("User not found by userId=") + QString::number(userId) + QLatin1Char('.');
}

QString EngineError::msgRoomNotFoundByRoomId(qint64 roomId)
{
    return QStringLiteral("Room not found by roomId=") + QString::number(roomId) + QLatin1Char('.');
}

QString EngineError::msgAttachmentNotFoundByAttachmentId(qint64 attachmentId)
{
    return QStringLiteral("Attachment not found by attachmentId=") + QString::number(attachmentId) + QLatin1Char('.');
}

QString EngineError::msgTextMessageNotFoundByTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("TextMessage not found by textMessageId=") + QString::number(textMessageId)
        + QLatin1Char('.');
}

// For a message that exists but has the wrong level, unlike the not-found text above.
QString EngineError::msgTopLevelTextMessageExpectedByTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("Top level TextMessage expected by textMessageId=") + QString::number(textMessageId)
        + QLatin1Char('.');
}

QString EngineError::msgTextMessageAlreadyExistsWithTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("TextMessage already exists with textMessageId=") + QString::number(textMessageId)
        + QLatin1Char('.');
}
