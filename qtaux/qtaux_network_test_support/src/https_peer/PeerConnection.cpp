/*
 * Moves decrypted bytes from a client's socket into a protocol parser and writes HTTP/1.1 answers
 * back. start() feeds onData, which collects input until a whole request is there and passes it
 * through deliver() to the peer; the peer later calls sendAnswer on the same object. Call start()
 * once, after construction, since onData is virtual.
 */
#include "PeerConnection.h"

namespace test_support::https_peer_impl {

PeerConnection::PeerConnection(HttpsPeer* peer, QSslSocket* socket)
    : QObject(peer)
    , m_socket(socket)
    , m_peer(peer)
{
    // The socket now dies with this object, and the object deletes itself when the socket
    // disconnects.
    socket->setParent(this);
    connect(socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
}

void PeerConnection::start()
{
    connect(m_socket, &QSslSocket::readyRead, this, [this]() { onData(m_socket->readAll()); });
    // Bytes that were decrypted before the connect above have no readyRead of their own to come,
    // so they are read here.
    if (m_socket->bytesAvailable() > 0)
        onData(m_socket->readAll());
}

QByteArray PeerConnection::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status " + QByteArray::number(status);
    }
}

void Http1Connection::onData(const QByteArray& data)
{
    // A chunk may hold part of a request or several: the loop takes out each complete one and
    // leaves the rest in m_input for the next call.
    m_input.append(data);
    for (;;) {
        const qsizetype headEnd = m_input.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line but the last; the
        // trimmed() calls remove it.
        const QList<QByteArray> lines = m_input.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3) {
            m_socket->abort();
            return;
        }
        HttpsPeerRequest request;
        request.protocol = "http/1.1";
        request.method = requestLine.at(0);
        const QByteArray& target = requestLine.at(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
            const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name == "content-length")
                contentLength = value.toLongLong();
        }
        if (contentLength < 0) {
            m_socket->abort();
            return;
        }
        // With the blank line found at 40, the body starts at 44; a Content-Length of 5 then needs
        // 49 bytes in the buffer. With fewer, nothing is consumed and the head is parsed again on
        // the next arrival.
        const qsizetype bodyStart = headEnd + 4;
        if (m_input.size() - bodyStart < contentLength)
            return;
        request.body = m_input.mid(bodyStart, contentLength);
        m_input.remove(0, bodyStart + contentLength);
        deliver(m_nextRequest++, request);
    }
}

void Http1Connection::sendAnswer(qint32 /*streamId*/, const HttpsPeerAnswer& answer)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    response += "Content-Type: " + answer.contentType + "\r\n";
    // The connection stays open after the answer, so this length is what tells the client where
    // the body ends.
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    response += answer.body;
    m_socket->write(response);
}

}  // namespace test_support::https_peer_impl
