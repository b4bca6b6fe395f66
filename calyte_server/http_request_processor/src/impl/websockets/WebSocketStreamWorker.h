#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpSocket;
class QWebSocket;

namespace http_request_processor_impl {

class WebSocketConnection;

// The streams of one worker thread: their sockets live, are written and end here, away from the
// main thread, which reaches them by id through queued calls. Ids unknown here (a stream that
// ended meanwhile) are ignored.
class WebSocketStreamWorker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WebSocketStreamWorker() override;

    // Takes both sockets, already moved to this thread.
    void adopt(qint64 streamId, QWebSocket* socket, QTcpSocket* tcpSocket, qint64 maxUnsentBytes);
    void send(const QList<qint64>& streamIds, const QStringList& texts);
    void abortStreams(const QList<qint64>& streamIds);
    // Code 1000, no reason.
    void closeStream(qint64 streamId);
    // Aborts every stream and deletes it at once; the thread ends next.
    void abortAll();

signals:
    // The stream is gone; its sockets are deleted on the next pass of this thread's loop.
    void streamEnded(qint64 streamId);

private:
    void onDisconnected(qint64 streamId);

    QHash<qint64, WebSocketConnection*> m_streams;
};

}  // namespace http_request_processor_impl
