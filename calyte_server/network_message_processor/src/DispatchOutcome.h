#pragma once

#include "Permission.h"
#include "PermissionOutcome.h"

#include <QString>

namespace network_message_processor_impl {
class RequestHandler;
}  // namespace network_message_processor_impl

// What the dispatch made of a message: a handler to run, a relay done, or why neither. The
// caller answers a refusal in its own form: a native connection with an error response or event,
// the Web API with a status.
class DispatchOutcome
{
public:
    enum class Kind {
        // A new handler, initialised for the requester and not started.
        Handler,
        // Relayed on the requester's connection.
        Relayed,
        // The type needs a login the requester has not.
        NeedsLogin,
        // The rule of the type's row refused it.
        Refused,
        // Granted, but nothing serves it.
        Unserved,
    };

    static DispatchOutcome handler(network_message_processor_impl::RequestHandler* handler);
    static DispatchOutcome relayed() { return DispatchOutcome(Kind::Relayed); }
    static DispatchOutcome needsLogin() { return DispatchOutcome(Kind::NeedsLogin); }
    static DispatchOutcome refused(const Permission& permission);
    static DispatchOutcome unserved() { return DispatchOutcome(Kind::Unserved); }

    Kind kind() const { return m_kind; }
    // Handler: the caller connects its responseCreated, starts it and so gives it away.
    network_message_processor_impl::RequestHandler* handler() const { return m_handler; }
    // Refused: the denial as the native answer words it.
    const Permission& permission() const { return m_permission; }
    // Refused: the denial by the cause it names, its reason as a client may read it.
    PermissionOutcome refusal() const;

    QString toString() const;

private:
    explicit DispatchOutcome(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    network_message_processor_impl::RequestHandler* m_handler = nullptr;
    Permission m_permission;
};
