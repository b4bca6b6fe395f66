#pragma once

#include <QString>

// The answer of a permission check: granted, or denied with a reason (empty when none is given).
// A denial also tells its cause as a client may be told it: a right the requester lacks, or an
// entity the request names that does not exist.
class Permission
{
public:
    enum class Cause { Forbidden, NotFound };

    // Denied without a reason.
    Permission() = default;
    Permission(bool granted, const QString& denialReason);

    static Permission granted() { return Permission(true, QString()); }
    static Permission denied(const QString& denialReason = QString()) { return Permission(false, denialReason); }
    // Denied with the cause named; the client reason replaces the display text for a client.
    static Permission denied(const QString& denialReason, Cause cause, const QString& clientReason);

    // Not found, with the engine's not-found text as the reason.
    static Permission roomNotFound(qint64 roomId);
    static Permission textMessageNotFound(qint64 textMessageId);
    static Permission attachmentNotFound(qint64 attachmentId);
    static Permission userNotFound(qint64 userId);
    // A user who is no member of the room, with the given reason (the engine's membership text
    // when none is given); not found when the room does not exist.
    static Permission notMember(qint64 userId, qint64 roomId, bool roomExists);
    static Permission notMember(qint64 userId, qint64 roomId, bool roomExists, const QString& denialReason);

    // The same denial with another cause; the reason, and so the display text, stays.
    Permission because(Cause cause, const QString& clientReason) const
    {
        return denied(m_denialReason, cause, clientReason);
    }

    bool isGranted() const { return m_isGranted; }
    bool isDenied() const { return !m_isGranted; }
    bool isNotFound() const { return !m_isGranted && m_cause == Cause::NotFound; }
    Cause cause() const { return m_cause; }
    const QString& denialReason() const { return m_denialReason; }

    // The text an error response carries: "Permission granted." or "Permission denied" with the
    // reason after ": ", ending in one full stop.
    QString displayText() const;
    // The reason as a client of the Web API reads it, without the server's internal names: the
    // display text unless the denial gives one of its own.
    QString clientReason() const;

    // The engine's not-found text of a room, message, attachment or user ("Room not found by
    // roomId=5.") in a client's words ("No room with id 5."), in *clientReason; false for any
    // other text.
    static bool isNotFoundText(const QString& text, QString* clientReason);

    QString toString() const;

    bool operator==(const Permission& other) const;
    bool operator!=(const Permission& other) const { return !(*this == other); }

private:
    bool m_isGranted = false;
    QString m_denialReason;
    Cause m_cause = Cause::Forbidden;
    QString m_clientReason;
};
