#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace http_server_core_impl {

// The body of an answer that the socket's thread sends a window at a time, so that a slow reader
// holds back the reading, not memory: bytes held in memory, or a range of an open file read there.
// A file is read as the main thread's windowed writer reads it: up to the size it had when the
// answer's head was made; a file that has shrunk ends the body early, one that has grown past
// that size or fails to read fails it. Used by one thread at a time.
class WorkerThreadSocketAnswerBody
{
public:
    enum class Read { More, End, Failed };

    explicit WorkerThreadSocketAnswerBody(const QByteArray& bytes);
    // Takes the descriptor over; begin is the first byte, sizeAtStart the file's size then.
    WorkerThreadSocketAnswerBody(int descriptor, qint64 begin, qint64 sizeAtStart);
    ~WorkerThreadSocketAnswerBody();
    WorkerThreadSocketAnswerBody(const WorkerThreadSocketAnswerBody&) = delete;
    WorkerThreadSocketAnswerBody& operator=(const WorkerThreadSocketAnswerBody&) = delete;

    // The bytes the head announces.
    qint64 length() const { return m_end - m_begin; }
    qint64 position() const { return m_position - m_begin; }
    // Appends the next bytes, at most maxSize: More while some may follow.
    Read readInto(QByteArray* out, qint64 maxSize);
    // Closes the file early.
    void drop();

private:
    QByteArray m_bytes;
    int m_descriptor = -1;
    qint64 m_begin = 0;
    qint64 m_position = 0;
    qint64 m_end = 0;
};

}  // namespace http_server_core_impl
