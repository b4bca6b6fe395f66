#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"

namespace ldap_impl {

LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl* client, qint32 messageId, const LdapSearchConfig& config)
    : LdapSearchResults(config, client)
    , m_client(client)
    , m_messageId(messageId)
{
    connect(client, &LdapClient::stateChanged, this, &LDAPSearchResultsImpl::onClientStateChanged);
    connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPSearchResultsImpl::onNewLDAPMessage);
}

LdapClient* LDAPSearchResultsImpl::client() const
{
    return m_client;
}

void LDAPSearchResultsImpl::onClientStateChanged()
{
    if (m_state == InProgress && LDAPClientImpl::endsWaitingRequests(m_client->state()))
        setState(Failed);
}

void LDAPSearchResultsImpl::onNewLDAPMessage(const LDAPMessage& message)
{
    if (message.messageId() != m_messageId)
        return;
    if (message.type() == LDAPMessage::SearchResultEntry) {
        m_entries.append(static_cast<const LDAPMessageSearchResultEntry&>(message).entry());
        return;
    }
    if (message.type() == LDAPMessage::SearchResultDone && m_state == InProgress) {
        const bool isSuccess = static_cast<const LDAPMessageSearchResultDone&>(message).result().code()
            == LdapResultCode::Success;
        setState(isSuccess ? Finished : Failed);
    }
}

void LDAPSearchResultsImpl::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

}  // namespace ldap_impl
