// The time of a Web API upload's copy into attachment storage, which the attachment routine runs
// on the thread pool (calyte_load --upload-stall times what a native client sees meanwhile): the
// uploaded part's temporary file copied to its storage path, once per file. Writes a file of
// SIZE_MIB MiB into a temporary directory on the filesystem of DIR (the storage's), times its copy
// beside it, and prints the time and the process's peak resident set before and after, which
// stays far below the file's size.
//
//   attachment_copy_stall_bench [SIZE_MIB [DIR]]    defaults: 1024, the current directory
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// VmHWM of /proc/self/status in KiB, -1 when unreadable.
long long peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 sizeMib = args.size() > 1 ? args.at(1).toLongLong() : 1024;
    const QString base = args.size() > 2 ? args.at(2) : QDir::currentPath();
    if (sizeMib <= 0)
        return 2;

    QTemporaryDir dir(base + QStringLiteral("/attachment_copy_stall_bench-XXXXXX"));
    if (!dir.isValid())
        return 2;
    const QString source = dir.filePath(QStringLiteral("part.tmp"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        QByteArray block(1024 * 1024, '\0');
        for (qint64 i = 0; i < sizeMib; ++i) {
            for (qsizetype j = 0; j < block.size(); j += 4096)
                block[j] = char(i + j);
            if (file.write(block) != block.size())
                return 2;
        }
    }
    const long long peakBefore = peakResidentKib();
    QElapsedTimer timer;
    timer.start();
    QFile part(source);
    const bool copied = part.copy(dir.filePath(QStringLiteral("attachment")));
    const qint64 elapsedMs = timer.elapsed();
    const long long peakAfter = peakResidentKib();
    std::printf("copy of %lld MiB: %s in %lld ms (%.0f MiB/s); peak RSS %lld KiB before, %lld KiB after\n",
                static_cast<long long>(sizeMib), copied ? "done" : "FAILED", static_cast<long long>(elapsedMs),
                elapsedMs > 0 ? double(sizeMib) * 1000.0 / double(elapsedMs) : 0.0, peakBefore, peakAfter);
    return copied ? 0 : 1;
}
