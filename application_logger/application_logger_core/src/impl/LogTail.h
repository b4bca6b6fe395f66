#pragma once

#include <QByteArray>
#include <QList>

namespace application_logger_impl {

// The most recent log lines, at most MaxSize bytes together once an append has finished.
class LogTail
{
public:
    static constexpr qint64 MaxSize = 1048576;

    void append(const QByteArray& line);
    QByteArray join() const;

private:
    QList<QByteArray> m_lines;
    qint64 m_size = 0;  // sum of the lines' sizes, kept so an append does not re-add them all
};

}  // namespace application_logger_impl
