#pragma once

#include "LDAPFrame.h"
#include "LDAPMessage.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace ldap_impl {

// A TCP relay on 127.0.0.1 between one client and a directory server. It keeps the envelopes the
// client sent and can hold the server's answer back: until a SearchResultDone has come, whose
// envelopes then go to the client in one write, or for good after a number of envelopes.
class LdapTestProxy : public QObject
{
public:
    enum Mode {
        Relay,
        HoldUntilSearchDone,
        StopAfterEnvelopes,
    };

    LdapTestProxy(quint16 serverPort, Mode mode, int envelopesToRelay = 0)
        : m_serverPort(serverPort)
        , m_mode(mode)
        , m_envelopesToRelay(envelopesToRelay)
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this]() { accept(); });
    }

    quint16 port() const { return m_listener.serverPort(); }

    // Resets the client's connection.
    void dropClient()
    {
        if (m_client)
            m_client->abort();
    }

    // The message ids of the envelopes the client sent, in order.
    QList<int> clientMessageIds() const
    {
        QList<int> ids;
        for (const QByteArray& envelope : clientEnvelopes()) {
            // 02, a one-octet length and the id: the client's ids are positive and at most four octets.
            int id = 0;
            for (int i = 0; i < quint8(envelope.at(1)); ++i)
                id = (id << 8) | quint8(envelope.at(2 + i));
            ids.append(id);
        }
        return ids;
    }

    // The operation types of the envelopes the client sent, in order.
    QList<int> clientOperationTypes() const
    {
        QList<int> types;
        // The low-tag form of the application class: the number in the low five bits.
        for (const QByteArray& envelope : clientEnvelopes())
            types.append(quint8(envelope.at(2 + quint8(envelope.at(1)))) & 0x1F);
        return types;
    }

private:
    QList<QByteArray> clientEnvelopes() const
    {
        QList<QByteArray> envelopes;
        QByteArray buffer = m_fromClient;
        for (LDAPFrame frame = LDAPFrame::fromByteArray(&buffer); !frame.isNull(); frame = LDAPFrame::fromByteArray(&buffer))
            envelopes.append(frame.data());
        return envelopes;
    }

    void accept()
    {
        m_client = m_listener.nextPendingConnection();
        m_server = new QTcpSocket(this);
        m_server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        QObject::connect(m_client, &QTcpSocket::readyRead, this, [this]() { fromClient(); });
        QObject::connect(m_server, &QTcpSocket::connected, this, [this]() { fromClient(); });
        QObject::connect(m_server, &QTcpSocket::readyRead, this, [this]() { fromServer(); });
        QObject::connect(m_server, &QTcpSocket::disconnected, this, [this]() {
            if (m_client)
                m_client->disconnectFromHost();
        });
    }

    void fromClient()
    {
        const QByteArray bytes = m_client->readAll();
        m_fromClient += bytes;
        m_toServer += bytes;
        if (m_server->state() == QAbstractSocket::ConnectedState) {
            m_server->write(m_toServer);
            m_toServer.clear();
        }
    }

    void fromServer()
    {
        m_fromServer += m_server->readAll();
        while (true) {
            const LDAPFrame frame = LDAPFrame::fromByteArray(&m_fromServer);
            if (frame.isNull())
                break;
            const QByteArray envelope = frame.toByteArray();
            if (m_mode == StopAfterEnvelopes) {
                if (m_envelopesToRelay == 0)
                    continue;
                --m_envelopesToRelay;
            }
            m_held += envelope;
            std::unique_ptr<LDAPMessage> message(LDAPMessage::createFromByteArray(frame.data()));
            const bool isDone = message && message->type() == LDAPMessage::SearchResultDone;
            if (m_mode != HoldUntilSearchDone || isDone || (message && message->type() == LDAPMessage::BindResponse)) {
                m_client->write(m_held);
                m_held.clear();
            }
        }
    }

    quint16 m_serverPort;
    Mode m_mode;
    int m_envelopesToRelay;
    QTcpServer m_listener;
    QPointer<QTcpSocket> m_client;
    QTcpSocket* m_server = nullptr;
    QByteArray m_fromClient;
    QByteArray m_toServer;
    QByteArray m_fromServer;
    QByteArray m_held;
};

}  // namespace ldap_impl
