/*
 * Hands out an answer's body in chunks appended to the caller's buffer, from memory or from a file
 * descriptor it owns and closes. The descriptor's sign picks the source: negative means the bytes
 * in memory. Both kinds share one position, moved only by what was really appended, so repeated
 * reads walk the body until End or Failed.
 */
#include "WorkerThreadSocketAnswerBody.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace http_server_core_impl {

WorkerThreadSocketAnswerBody::WorkerThreadSocketAnswerBody(const QByteArray& bytes)
    : m_bytes(bytes)
    , m_end(bytes.size())
{
}

// The qMax keeps length() at zero, not negative, when begin lies past the file's size.
WorkerThreadSocketAnswerBody::WorkerThreadSocketAnswerBody(int descriptor, qint64 begin, qint64 sizeAtStart)
    : m_descriptor(descriptor)
    , m_begin(begin)
    , m_position(begin)
    , m_end(qMax(begin, sizeAtStart))
{
}

WorkerThreadSocketAnswerBody::~WorkerThreadSocketAnswerBody()
{
    drop();
}

void WorkerThreadSocketAnswerBody::drop()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_bytes.clear();
}

WorkerThreadSocketAnswerBody::Read WorkerThreadSocketAnswerBody::readInto(QByteArray* out, qint64 maxSize)
{
    if (m_descriptor < 0) {
        if (m_position >= m_bytes.size())
            return Read::End;
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_position);
        out->append(m_bytes.constData() + m_position, count);
        m_position += count;
        return m_position < m_bytes.size() ? Read::More : Read::End;
    }
    // The file's size now: at or below the position it ends the body, beyond the size of the
    // head it means the file grew, which fails the body once all that size is sent.
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        return Read::Failed;
    if (m_position >= qint64(status.st_size))
        return Read::End;
    // With begin 10 and a size of 100 at the start, 90 bytes go out as More; the next call gives
    // End if the file still has 100 bytes, Failed if it has 150.
    if (m_position >= m_end)
        return Read::Failed;
    const qint64 wanted = qMin(maxSize, m_end - m_position);
    const qsizetype at = out->size();
    out->resize(at + wanted);
    ssize_t got = 0;
    do {
        got = ::pread(m_descriptor, out->data() + at, size_t(wanted), off_t(m_position));
    } while (got < 0 && errno == EINTR);
    // Trims the room reserved above to what arrived, so a short or failed read leaves no filler
    // bytes in the answer.
    out->resize(at + qMax<qsizetype>(got, 0));
    if (got < 0)
        return Read::Failed;
    if (got == 0)
        return Read::End;
    m_position += got;
    return Read::More;
}

}  // namespace http_server_core_impl
