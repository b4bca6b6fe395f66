#pragma once

#include <QString>

// What the permission check makes of a request served without a connection: permitted, or refused
// because the requester may not (forbidden) or because an entity it names does not exist (not
// found); a fault where the server cannot serve what was permitted. A refusal carries its reason
// as a client may read it, without the server's internal names.
class PermissionOutcome
{
public:
    enum class Kind { Permitted, Forbidden, NotFound, Fault };

    // Permitted.
    PermissionOutcome() = default;

    static PermissionOutcome permitted() { return PermissionOutcome(); }
    static PermissionOutcome forbidden(const QString& reason) { return PermissionOutcome(Kind::Forbidden, reason); }
    static PermissionOutcome notFound(const QString& reason) { return PermissionOutcome(Kind::NotFound, reason); }
    static PermissionOutcome fault(const QString& reason) { return PermissionOutcome(Kind::Fault, reason); }

    Kind kind() const { return m_kind; }
    bool isPermitted() const { return m_kind == Kind::Permitted; }
    const QString& reason() const { return m_reason; }

    // An engine's not-found text of one entity ("Room not found by roomId=5.") in a client's
    // words ("No room with id 5."), in *clientText; false for any other text.
    static bool isNotFoundText(const QString& text, QString* clientText);

    QString toString() const;

    bool operator==(const PermissionOutcome& other) const
    {
        return m_kind == other.m_kind && m_reason == other.m_reason;
    }
    bool operator!=(const PermissionOutcome& other) const { return !(*this == other); }

private:
    PermissionOutcome(Kind kind, const QString& reason)
        : m_kind(kind)
        , m_reason(reason)
    {
    }

    Kind m_kind = Kind::Permitted;
    QString m_reason;
};
