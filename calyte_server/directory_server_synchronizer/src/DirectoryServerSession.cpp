/*
 * Opens an LDAP connection on construction and carries it to a bind through the client's
 * stateChanged signal. The slot reads the state from the client at each change, sends the bind on
 * Connected and just logs in the other states.
 */
#include "DirectoryServerSession.h"

#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "LdapClient.h"
#include "ServerPropertyEngine.h"

#include <QDebug>

DirectoryServerSession::DirectoryServerSession(Engine* engine, const QString& dn, const QString& password,
                                               QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_dn(dn)
    , m_password(password)
    , m_client(LdapClient::createInstance(this))
{
    // First, so that the session binds before any slot of a caller runs.
    connect(m_client, &LdapClient::stateChanged, this, &DirectoryServerSession::onClientStateChanged);
    // Read once, at construction: a session that exists keeps its host when the options change, so
    // a caller must make a new one.
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    m_client->connect(options.hostPort().host(), options.hostPort().port(), options.isSslEnabled());
}

void DirectoryServerSession::onClientStateChanged()
{
    switch (m_client->state()) {
    case LdapClient::Unconnected:
    case LdapClient::SocketError:
        qDebug().noquote() << "Directory Server communication failure, DN: " + m_dn;
        break;
    case LdapClient::Connected:
        qDebug().noquote() << "Directory Server binding, DN: " + m_dn;
        // The outcome comes back through this same slot, as Bound or BindFailed.
        m_client->bind(m_dn, m_password);
        break;
    case LdapClient::Bound:
        qDebug().noquote() << "Directory Server binding success, DN: " + m_dn;
        break;
    case LdapClient::BindFailed:
        qWarning().noquote() << "Directory Server binding failure, DN: " + m_dn;
        break;
    }
}
