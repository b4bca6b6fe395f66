/*
 * Builds the answers of permission checks and words them for two readers: the engine's own reason,
 * and a client reason without internal names. Not-found denials come from paired texts, which also
 * serve to recognise an engine text and translate it. displayText() and clientReason() choose the
 * wording from the stored state, and equality covers that whole state.
 */
#include "Permission.h"

#include "EngineError.h"
#include "ToStringHelper.h"

#include <QRegularExpression>

namespace {

// Both wordings for one kind of missing entity. The engine text is a function, so it can be
// rebuilt for an id read out of a text as well as made for a known one.
struct NotFoundForm
{
    QString (*engineText)(qint64 id);
    const char* clientText;
};

const NotFoundForm RoomNotFound{EngineError::msgRoomNotFoundByRoomId, "No room with id %1."};
const NotFoundForm TextMessageNotFound{EngineError::msgTextMessageNotFoundByTextMessageId, "No message with id %1."};
const NotFoundForm AttachmentNotFound{EngineError::msgAttachmentNotFoundByAttachmentId, "No attachment with id %1."};
const NotFoundForm UserNotFound{EngineError::msgUserNotFoundByUserId, "No user with id %1."};

Permission notFound(const NotFoundForm& form, qint64 id)
{
    return Permission::denied(form.engineText(id), Permission::Cause::NotFound,
                              QString::fromLatin1(form.clientText).arg(id));
}

}  // namespace

Permission::Permission(bool granted, const QString& denialReason)
    : m_isGranted(granted)
    , m_denialReason(denialReason)
{
}

Permission Permission::denied(const QString& denialReason, Cause cause, const QString& clientReason)
{
    Permission permission(false, denialReason);
    permission.m_cause = cause;
    permission.m_clientReason = clientReason;
    return permission;
}

Permission Permission::roomNotFound(qint64 roomId)
{
    return notFound(RoomNotFound, roomId);
}

Permission Permission::textMessageNotFound(qint64 textMessageId)
{
    return notFound(TextMessageNotFound, textMessageId);
}

Permission Permission::attachmentNotFound(qint64 attachmentId)
{
    return notFound(AttachmentNotFound, attachmentId);
}

Permission Permission::userNotFound(qint64 userId)
{
    return notFound(UserNotFound, userId);
}

Permission Permission::notMember(qint64 userId, qint64 roomId, bool roomExists)
{
    return notMember(userId, roomId, roomExists, EngineError::msgUserToRoomRelationNotFound(userId, roomId));
}

Permission Permission::notMember(qint64 userId, qint64 roomId, bool roomExists, const QString& denialReason)
{
    // A missing room changes the cause and the client reason but keeps the caller's denial reason.
    // For user 5 and room 9 a client reads "No room with id 9." when the room is missing, and
    // otherwise that user 5 is not a member of room 9.
    if (!roomExists)
        return denied(denialReason, Cause::NotFound, roomNotFound(roomId).m_clientReason);
    return denied(denialReason, Cause::Forbidden,
                  QStringLiteral("Permission denied: user %1 is not a member of room %2.").arg(userId).arg(roomId));
}

QString Permission::displayText() const
{
    QString text = QStringLiteral("Permission ");
    if (m_isGranted) {
        text += QStringLiteral("granted");
    } else {
        text += QStringLiteral("denied");
        if (!m_denialReason.isEmpty())
            text += QStringLiteral(": ") + m_denialReason;
    }
    // Engine reasons may already end in a full stop, as in "Room not found by roomId=5."; it must
    // not be doubled.
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString Permission::clientReason() const
{
    return m_isGranted || m_clientReason.isEmpty() ? displayText() : m_clientReason;
}

bool Permission::isNotFoundText(const QString& text, QString* clientReason)
{
    // The text is matched whole, rebuilt from the one number it holds.
    static const QRegularExpression Number(QStringLiteral("-?\\d+"));
    // Exactly one number may occur: "Room not found by roomId=5." yields 5, while a text naming
    // both a user and a room is turned down.
    auto it = Number.globalMatch(text);
    if (!it.hasNext())
        return false;
    bool isNumber = false;
    const qint64 id = it.next().captured().toLongLong(&isNumber);
    // The conversion fails for digits beyond the range of qint64; such a text is no match either,
    // and *clientReason stays untouched.
    if (!isNumber || it.hasNext())
        return false;
    for (const NotFoundForm* form : {&RoomNotFound, &TextMessageNotFound, &AttachmentNotFound, &UserNotFound}) {
        // Comparing the whole text rejects one that merely contains a not-found phrase, and also
        // an id written differently, such as 05, which is rebuilt as 5.
        if (text == form->engineText(id)) {
            *clientReason = QString::fromLatin1(form->clientText).arg(id);
            return true;
        }
    }
    return false;
}

QString Permission::toString() const
{
    ToStringHelper helper(QStringLiteral("Permission"));
    helper.append(QStringLiteral("m_isGranted"), m_isGranted);
    helper.append(QStringLiteral("m_denialReason"), m_denialReason);
    if (!m_isGranted) {
        helper.append(QStringLiteral("m_cause"), m_cause == Cause::NotFound ? "NotFound" : "Forbidden");
        helper.append(QStringLiteral("m_clientReason"), m_clientReason);
    }
    return helper.toString();
}

// Cause and client reason count too, so a watcher reports a change even when the denial reason
// stays the same.
bool Permission::operator==(const Permission& other) const
{
    return m_isGranted == other.m_isGranted && m_denialReason == other.m_denialReason && m_cause == other.m_cause
        && m_clientReason == other.m_clientReason;
}
