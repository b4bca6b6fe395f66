#pragma once

#include "HttpsPeer.h"

#include <QObject>
#include <QSslSocket>

namespace test_support::https_peer_impl {

// One decrypted client connection of the peer; owns its socket and goes when the socket closes.
class PeerConnection : public QObject
{
public:
    PeerConnection(HttpsPeer* peer, QSslSocket* socket);

    // Reads what the socket holds already and then every later arrival.
    void start();
    virtual void sendAnswer(qint32 streamId, const HttpsPeerAnswer& answer) = 0;

protected:
    virtual void onData(const QByteArray& data) = 0;
    void deliver(qint32 streamId, const HttpsPeerRequest& request) { m_peer->onRequest(this, streamId, request); }
    static QByteArray reasonPhrase(int status);

    QSslSocket* m_socket;

private:
    HttpsPeer* m_peer;
};

// HTTP/1.1 with Content-Length bodies, one request after the other on a connection.
class Http1Connection : public PeerConnection
{
public:
    using PeerConnection::PeerConnection;
    void sendAnswer(qint32 streamId, const HttpsPeerAnswer& answer) override;

protected:
    void onData(const QByteArray& data) override;

private:
    QByteArray m_input;
    qint32 m_nextRequest = 1;
};

}  // namespace test_support::https_peer_impl
