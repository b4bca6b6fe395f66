#pragma once

#include "LdapOperationResult.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Takes the first operation response with its message id, in every state.
class LDAPOperationResultImpl : public LdapOperationResult
{
    Q_OBJECT

public:
    // A child of the client, listening to it.
    LDAPOperationResultImpl(LDAPClientImpl* client, qint32 messageId);

    LdapClient* client() const override;
    State state() const override { return m_state; }
    const LdapResult& result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const LDAPMessage& message);
    void setState(State state);

    LDAPClientImpl* m_client;
    State m_state = InProgress;
    qint32 m_messageId;
    LdapResult m_result;
};

}  // namespace ldap_impl
