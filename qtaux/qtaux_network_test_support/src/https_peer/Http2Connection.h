/*
 * Keeps HTTP/2 state for one client connection, with answer progress stored per stream id, because
 * requests on the same connection can overlap and their answers can be sent in pieces.
 */
#pragma once

#include "PeerConnection.h"

#include <map>

typedef struct nghttp2_session nghttp2_session;

namespace test_support::https_peer_impl {

// HTTP/2 through libnghttp2's server session.
class Http2Connection : public PeerConnection
{
public:
    Http2Connection(HttpsPeer* peer, QSslSocket* socket);
    ~Http2Connection() override;

    void sendAnswer(qint32 streamId, const HttpsPeerAnswer& answer) override;

protected:
    void onData(const QByteArray& data) override;

private:
    struct Stream
    {
        HttpsPeerRequest request;
        // Held here with answerSent, the count of its bytes already handed out.
        QByteArray answerBody;
        qsizetype answerSent = 0;
    };

    struct Callbacks;
    void flush();

    nghttp2_session* m_session;
    std::map<qint32, Stream> m_streams;
};

}  // namespace test_support::https_peer_impl
