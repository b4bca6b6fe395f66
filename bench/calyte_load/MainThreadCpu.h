#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <unistd.h>

// utime + stime in ms from a /proc stat file (a process's or one of its threads'); -1 when it
// cannot be read.
inline double statFileCpuMs(const QString& path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis start with the third, the state.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// utime + stime of the process's main thread in ms; -1 when it cannot be read.
inline double mainThreadCpuMs(qint64 pid)
{
    return pid <= 0 ? -1 : statFileCpuMs(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
}
