#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QTcpSocket;

// Takes sockets in the threads they were accepted in and announces their stand-ins
// (WorkerThreadSocket) in its own thread, the sockets staying where they are.
class WorkerThreadSocketReceiver : public QObject
{
    Q_OBJECT

public:
    explicit WorkerThreadSocketReceiver(QObject* parent = nullptr);
    ~WorkerThreadSocketReceiver() override;

    // Runs in a socket's thread and takes the socket over; a socket handed over after the
    // receiver went is dropped.
    std::function<void(QTcpSocket*)> handover() const;

signals:
    // The receiver of the signal owns the stand-in.
    void socketReady(QTcpSocket* socket);

private:
    struct Link;

    const std::shared_ptr<Link> m_link;
};
