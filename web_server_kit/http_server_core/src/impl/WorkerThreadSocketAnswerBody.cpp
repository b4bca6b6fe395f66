#include "WorkerThreadSocketAnswerBody.h"

namespace http_server_core_impl {

WorkerThreadSocketAnswerBody::WorkerThreadSocketAnswerBody(const QByteArray& bytes)
    : m_bytes(bytes)
    , m_end(bytes.size())
{
}

void WorkerThreadSocketAnswerBody::drop()
{
    m_bytes.clear();
}

WorkerThreadSocketAnswerBody::Read WorkerThreadSocketAnswerBody::readInto(QByteArray* out, qint64 maxSize)
{
    if (m_position >= m_bytes.size())
        return Read::End;
    const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_position);
    out->append(m_bytes.constData() + m_position, count);
    m_position += count;
    return m_position < m_bytes.size() ? Read::More : Read::End;
}

}  // namespace http_server_core_impl
