/*
 * Builds the results of a dispatch that carry data, a handler or a denied permission, and turns
 * them into a client-readable refusal or a log text.
 */
#include "DispatchOutcome.h"

#include "PermissionChecker.h"
#include "ToStringHelper.h"

using network_message_processor_impl::PermissionChecker;
using network_message_processor_impl::RequestHandler;

// Stores the bare pointer: destroying an outcome does not delete the handler.
DispatchOutcome DispatchOutcome::handler(RequestHandler* handler)
{
    DispatchOutcome outcome(Kind::Handler);
    outcome.m_handler = handler;
    return outcome;
}

DispatchOutcome DispatchOutcome::refused(const Permission& permission)
{
    DispatchOutcome outcome(Kind::Refused);
    outcome.m_permission = permission;
    return outcome;
}

PermissionOutcome DispatchOutcome::refusal() const
{
    return PermissionChecker::outcomeOf(m_permission);
}

QString DispatchOutcome::toString() const
{
    // Indexed by the numeric value of Kind, so the names must keep the enum's order and number.
    static const char* const KindNames[] = {"Handler", "Relayed", "NeedsLogin", "Refused", "Unserved"};
    ToStringHelper helper(QStringLiteral("DispatchOutcome"));
    helper.append(QStringLiteral("m_kind"), KindNames[int(m_kind)]);
    if (m_kind == Kind::Refused)
        helper.append(QStringLiteral("m_permission.toString()"), m_permission.toString());
    return helper.toString();
}
