/*
 * Tracks one pending operation by listening to its client. Each new message is filtered by id and
 * then by type; a matching response stores its result and moves the state to Finished. A client
 * state that ends waiting requests moves an operation still in progress to Failed. Both paths go
 * through setState, which announces changes.
 */
#include "LDAPOperationResultImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyResponse.h"

namespace ldap_impl {

namespace {

// The result of an operation response of any of the five kinds; null for other messages.
const LdapResult* operationResult(const LDAPMessage& message)
{
    switch (message.type()) {
    case LDAPMessage::ModifyResponse:
        // The type alone justifies the cast, so each case must name the class that carries that
        // type. The pointer refers into the message and is valid only as long as the message is.
        return &static_cast<const LDAPMessageModifyResponse&>(message).result();
    case LDAPMessage::AddResponse:
        return &static_cast<const LDAPMessageAddResponse&>(message).result();
    case LDAPMessage::DelResponse:
        return &static_cast<const LDAPMessageDeleteResponse&>(message).result();
    case LDAPMessage::ModifyDNResponse:
        return &static_cast<const LDAPMessageModifyDNResponse&>(message).result();
    case LDAPMessage::CompareResponse:
        return &static_cast<const LDAPMessageCompareResponse&>(message).result();
    default:
        return nullptr;
    }
}

}  // namespace

LDAPOperationResultImpl::LDAPOperationResultImpl(LDAPClientImpl* client, qint32 messageId)
    : LdapOperationResult(client)
    , m_client(client)
    , m_messageId(messageId)
{
    connect(client, &LdapClient::stateChanged, this, &LDAPOperationResultImpl::onClientStateChanged);
    connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPOperationResultImpl::onNewLDAPMessage);
}

LdapClient* LDAPOperationResultImpl::client() const
{
    return m_client;
}

void LDAPOperationResultImpl::onClientStateChanged()
{
    // The InProgress test keeps a finished result from turning into Failed when the client later
    // disconnects.
    if (m_state == InProgress && LDAPClientImpl::endsWaitingRequests(m_client->state()))
        setState(Failed);
}

void LDAPOperationResultImpl::onNewLDAPMessage(const LDAPMessage& message)
{
    if (message.messageId() != m_messageId)
        return;
    const LdapResult* result = operationResult(message);
    // A message with the right id but another kind, such as a search entry, leaves the operation
    // untouched.
    if (result == nullptr)
        return;
    // Stored before the state changes, so that a slot connected to stateChanged already reads the
    // new result.
    m_result = *result;
    setState(Finished);
}

void LDAPOperationResultImpl::setState(State state)
{
    // Setting the same state again emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

}  // namespace ldap_impl
