/*
 * Reads a file in blocks of up to 10 MiB, adds each to a SHA-1 hash and emits finished() with the
 * digest or an error. A cancel is noticed before each block and ends the run without finished().
 */
#include "FileHashCalculatorTask.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

FileHashCalculatorTask::FileHashCalculatorTask(const QString& filePath)
    : m_filePath(filePath)
{
    // The pool deletes the task on its own thread: no thread affinity makes that safe.
    moveToThread(nullptr);
}

void FileHashCalculatorTask::runMonitored()
{
    if (isInterruptionRequested())
        return;

    QElapsedTimer clock;
    clock.start();
    QCryptographicHash hash(QCryptographicHash::Sha1);

    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        emit finished(QByteArray(),
                      QStringLiteral("Cannot open file: ") + m_filePath + QStringLiteral("; ")
                          + file.errorString());
        return;
    }

    // The end to reach is fixed here. With a size of 0 the loop emits the digest of no bytes at
    // once.
    const qint64 size = file.size();
    for (;;) {
        if (file.pos() >= size) {
            emit finished(hash.result(), QString());
            return;
        }
        if (isInterruptionRequested())
            return;
        const QByteArray block = file.read(ReadBlockSize);
        // No data before the expected end, as when the file has been cut short, counts as an
        // error, so a digest of only part of it is not given.
        if (block.isEmpty()) {
            emit finished(QByteArray(),
                          QStringLiteral("Cannot read file: ") + m_filePath + QStringLiteral("; ")
                              + file.errorString());
            return;
        }
        hash.addData(block);
        // A file hashed within the first interval gives no progress at all.
        if (clock.elapsed() > ProgressIntervalMs) {
            clock.restart();
            emit progress(file.pos(), size);
        }
    }
}
