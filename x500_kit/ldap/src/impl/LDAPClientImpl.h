#pragma once

#include "LdapClient.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QPointer>

namespace ldap_impl {

class LDAPMessage;
class LDAPSocket;

class LDAPClientImpl : public LdapClient
{
    Q_OBJECT

public:
    explicit LDAPClientImpl(QObject* parent);
    ~LDAPClientImpl() override;

    void connect(const QString& host, quint16 port, bool useSsl) override;
    void bind(const QString& dn, const QString& password) override;
    void unbind() override;
    LdapSearchResults* search(const LdapSearchConfig& config) override;
    LdapOperationResult* add(const QString& dn, const QList<LdapAttribute>& attributes) override;
    LdapOperationResult* remove(const QString& dn) override;
    LdapOperationResult* compare(const QString& dn, const QString& attributeName,
                                 const LdapAttributeValue& value) override;
    LdapOperationResult* modify(const QString& dn, const QList<LdapModifyOption>& options) override;
    LdapOperationResult* modify(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                const QString& newSuperior) override;
    State state() const override { return m_state; }

    // Whether requests still waiting for their answer fail in this state.
    static bool endsWaitingRequests(State state)
    {
        return state == Unconnected || state == BindFailed || state == SocketError;
    }

    // The connect watchdog of the sockets made from now on; for tests.
    void setSocketServiceTimeout(int milliseconds) { m_socketServiceTimeoutMs = milliseconds; }
    // The id of the next request; for tests of ids that take more octets.
    void setNextMessageId(qint32 messageId) { m_nextMessageId = messageId; }

signals:
    void newLDAPMessage(const ldap_impl::LDAPMessage& message);

private slots:
    void onSocketReady();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    void onSocketReadyRead();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage& message);

private:
    void setState(State state);
    // Writes the framed message; the caller built it with takeMessageId().
    void send(const LDAPMessage& message);
    qint32 takeMessageId() { return m_nextMessageId++; }
    // Cuts and delivers at most one message, then posts the next pass.
    void readOneMessage();
    void postReadPass();
    // Cuts the socket off from the client and closes it; nothing more of it arrives.
    void dropSocket();

    State m_state = Unconnected;
    // Null once the dropped socket is deleted.
    QPointer<LDAPSocket> m_socket;
    QByteArray m_receiveBuffer;
    qint32 m_nextMessageId = 1;
    bool m_isReadPassPosted = false;
    int m_socketServiceTimeoutMs;
};

}  // namespace ldap_impl
