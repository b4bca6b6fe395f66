/*
 * Runs the server end of one HTTP/2 connection by joining an nghttp2 session to a socket. Received
 * bytes go through onData into the session, whose callbacks collect each request in m_streams and
 * pass it to deliver when its stream ends. sendAnswer stores the answer's body in the same entry,
 * and readAnswer hands it out as the session asks for it. Output leaves through flush, which must
 * follow whatever may have queued frames. An entry lasts until its stream closes, and an answer
 * for a closed stream is dropped.
 */
#include "Http2Connection.h"

#include <cstring>
#include <nghttp2/nghttp2.h>

namespace test_support::https_peer_impl {

// Static functions match the C callback types, and nesting gives them access to the connection's
// private members. The userData they get is the pointer the constructor passed to the session.
struct Http2Connection::Callbacks
{
    static Http2Connection* self(void* userData) { return static_cast<Http2Connection*>(userData); }

    static int onBeginHeaders(nghttp2_session*, const nghttp2_frame* frame, void* userData)
    {
        // Only the headers that open a request create an entry; trailers have another category and
        // are added to the existing one.
        if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST)
            self(userData)->m_streams[frame->hd.stream_id].request.protocol = "h2";
        return 0;
    }

    static int onHeader(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name, size_t nameLength,
                        const uint8_t* value, size_t valueLength, uint8_t /*flags*/, void* userData)
    {
        const auto it = self(userData)->m_streams.find(frame->hd.stream_id);
        if (it == self(userData)->m_streams.end())
            return 0;
        HttpsPeerRequest& request = it->second.request;
        const QByteArray headerName(reinterpret_cast<const char*>(name), qsizetype(nameLength));
        const QByteArray headerValue(reinterpret_cast<const char*>(value), qsizetype(valueLength));
        if (headerName == ":method") {
            request.method = headerValue;
        } else if (headerName == ":path") {
            // The first question mark splits the target: "/a?b=1?c" gives the path "/a" and the
            // query "b=1?c".
            const qsizetype question = headerValue.indexOf('?');
            request.path = question < 0 ? headerValue : headerValue.left(question);
            request.query = question < 0 ? QByteArray() : headerValue.mid(question + 1);
        } else if (!headerName.startsWith(':')) {
            // Other pseudo-headers, such as :scheme, are left out. Repeated headers stay separate
            // entries in order of arrival.
            request.headers.append({headerName, headerValue});
        }
        return 0;
    }

    static int onDataChunk(nghttp2_session*, uint8_t /*flags*/, int32_t streamId, const uint8_t* data, size_t length,
                           void* userData)
    {
        const auto it = self(userData)->m_streams.find(streamId);
        if (it != self(userData)->m_streams.end())
            it->second.request.body.append(reinterpret_cast<const char*>(data), qsizetype(length));
        return 0;
    }

    static int onFrame(nghttp2_session*, const nghttp2_frame* frame, void* userData)
    {
        // A request without a body ends with its HEADERS frame, one with a body usually with its
        // last DATA frame, so the flag is looked for on both.
        const bool requestEnds = (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA)
                                 && (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
        if (!requestEnds)
            return 0;
        const auto it = self(userData)->m_streams.find(frame->hd.stream_id);
        if (it != self(userData)->m_streams.end())
            self(userData)->deliver(frame->hd.stream_id, it->second.request);
        return 0;
    }

    static int onStreamClose(nghttp2_session*, int32_t streamId, uint32_t /*errorCode*/, void* userData)
    {
        self(userData)->m_streams.erase(streamId);
        return 0;
    }

    static ssize_t readAnswer(nghttp2_session*, int32_t streamId, uint8_t* buffer, size_t length,
                              uint32_t* dataFlags, nghttp2_data_source*, void* userData)
    {
        const auto it = self(userData)->m_streams.find(streamId);
        // This error resets the one stream and leaves the connection's others running.
        if (it == self(userData)->m_streams.end())
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        Stream& stream = it->second;
        // The session calls again until the end is flagged: 40000 bytes asked for in pieces of
        // 16384 go out as 16384, 16384 and 7232. The flag is set together with the last piece, and
        // an empty body sets it on the first call.
        const size_t left = size_t(stream.answerBody.size() - stream.answerSent);
        const size_t count = left < length ? left : length;
        std::memcpy(buffer, stream.answerBody.constData() + stream.answerSent, count);
        stream.answerSent += qsizetype(count);
        if (stream.answerSent == stream.answerBody.size())
            *dataFlags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(count);
    }
};

Http2Connection::Http2Connection(HttpsPeer* peer, QSslSocket* socket)
    : PeerConnection(peer, socket)
    , m_session(nullptr)
{
    nghttp2_session_callbacks* callbacks = nullptr;
    nghttp2_session_callbacks_new(&callbacks);
    nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Callbacks::onBeginHeaders);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, &Callbacks::onHeader);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Callbacks::onDataChunk);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Callbacks::onFrame);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Callbacks::onStreamClose);
    nghttp2_session_server_new(&m_session, callbacks, this);
    // The session has its own copy of the callbacks, so this object can go at once.
    nghttp2_session_callbacks_del(callbacks);

    // A server's first frame must be SETTINGS, so it is queued and flushed before any input is
    // handled.
    const nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100}};
    nghttp2_submit_settings(m_session, NGHTTP2_FLAG_NONE, settings, 1);
    flush();
}

Http2Connection::~Http2Connection()
{
    nghttp2_session_del(m_session);
}

void Http2Connection::onData(const QByteArray& data)
{
    const ssize_t used = nghttp2_session_mem_recv(m_session, reinterpret_cast<const uint8_t*>(data.constData()),
                                                  size_t(data.size()));
    // A negative result means the session cannot continue, so the connection is dropped without
    // flushing.
    if (used < 0) {
        m_socket->abort();
        return;
    }
    // Reading can queue replies of the session's own, such as acknowledgements of settings and
    // pings, which would otherwise stay unsent.
    flush();
}

void Http2Connection::sendAnswer(qint32 streamId, const HttpsPeerAnswer& answer)
{
    const auto it = m_streams.find(streamId);
    if (it == m_streams.end())
        return;
    // Stored before submitting because the body is read from here later, perhaps over several
    // flushes when the client's flow control window is small.
    it->second.answerBody = answer.body;
    const QByteArray status = QByteArray::number(answer.status);
    const QByteArray length = QByteArray::number(answer.body.size());
    // nghttp2 takes non-const pointers but does not modify the text, hence the casts. With no
    // flags set it copies names and values on submission, so the local byte arrays need not
    // outlive this call.
    const auto header = [](const char* name, const QByteArray& value) {
        return nghttp2_nv{reinterpret_cast<uint8_t*>(const_cast<char*>(name)),
                          reinterpret_cast<uint8_t*>(const_cast<char*>(value.constData())), std::strlen(name),
                          size_t(value.size()), NGHTTP2_NV_FLAG_NONE};
    };
    const nghttp2_nv headers[] = {header(":status", status), header("content-type", answer.contentType),
                                  header("content-length", length)};
    nghttp2_data_provider provider;
    // No source is needed, since readAnswer finds the body by stream id.
    provider.source.ptr = nullptr;
    provider.read_callback = &Callbacks::readAnswer;
    nghttp2_submit_response(m_session, streamId, headers, 3, &provider);
    flush();
}

void Http2Connection::flush()
{
    const uint8_t* data = nullptr;
    ssize_t length = 0;
    // Each chunk belongs to the session and is valid only until the next call, so it is written to
    // the socket right away.
    while ((length = nghttp2_session_mem_send(m_session, &data)) > 0)
        m_socket->write(reinterpret_cast<const char*>(data), qint64(length));
    // A length of 0 just means nothing can be sent now. The connection ends on an error, or once
    // the session wants neither to read nor to write; disconnectFromHost() still sends what the
    // socket has buffered.
    if (length < 0 || (!nghttp2_session_want_read(m_session) && !nghttp2_session_want_write(m_session)))
        m_socket->disconnectFromHost();
}

}  // namespace test_support::https_peer_impl
