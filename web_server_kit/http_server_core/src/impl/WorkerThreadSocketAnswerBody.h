#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace http_server_core_impl {

// The body of an answer that the socket's thread sends a window at a time, so that a slow reader
// holds back the sending, not copies of the body: bytes held in memory. Used by one thread at a
// time.
class WorkerThreadSocketAnswerBody
{
public:
    enum class Read { More, End };

    explicit WorkerThreadSocketAnswerBody(const QByteArray& bytes);
    WorkerThreadSocketAnswerBody(const WorkerThreadSocketAnswerBody&) = delete;
    WorkerThreadSocketAnswerBody& operator=(const WorkerThreadSocketAnswerBody&) = delete;

    // The bytes the head announces.
    qint64 length() const { return m_end - m_begin; }
    qint64 position() const { return m_position - m_begin; }
    // Appends the next bytes, at most maxSize: More while some may follow.
    Read readInto(QByteArray* out, qint64 maxSize);
    // Lets the body go early.
    void drop();

private:
    QByteArray m_bytes;
    qint64 m_begin = 0;
    qint64 m_position = 0;
    qint64 m_end = 0;
};

}  // namespace http_server_core_impl
