/*
 * Keeps whole lines in arrival order, dropping the oldest while over the limit; a single line
 * above MaxSize leaves the tail empty.
 */
#include "LogTail.h"

namespace application_logger_impl {

void LogTail::append(const QByteArray& line)
{
    m_lines.append(line);
    m_size += line.size();
    while (!m_lines.isEmpty() && m_size > MaxSize)
        m_size -= m_lines.takeFirst().size();
}

QByteArray LogTail::join() const
{
    QByteArray all;
    all.reserve(m_size);
    for (const QByteArray& line : m_lines)
        all.append(line);
    return all;
}

}  // namespace application_logger_impl
