#pragma once

#include "LdapSearchResults.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Collects the entries with its message id up to the SearchResultDone.
class LDAPSearchResultsImpl : public LdapSearchResults
{
    Q_OBJECT

public:
    // A child of the client, listening to it.
    LDAPSearchResultsImpl(LDAPClientImpl* client, qint32 messageId, const LdapSearchConfig& config);

    LdapClient* client() const override;
    State state() const override { return m_state; }
    const QList<LdapSearchResultEntry>& results() const override { return m_entries; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const LDAPMessage& message);
    void setState(State state);

    LDAPClientImpl* m_client;
    State m_state = InProgress;
    qint32 m_messageId;
    QList<LdapSearchResultEntry> m_entries;
};

}  // namespace ldap_impl
