#pragma once

#include "SmartRunnable.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Computes the SHA-1 digest of one file on a pool thread. Emits from that thread; the pool
// deletes the task after its run.
class FileHashCalculatorTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    // Bounds the memory a task holds at once.
    static constexpr qint64 ReadBlockSize = 10 * 1024 * 1024;
    static constexpr qint64 ProgressIntervalMs = 500;

    explicit FileHashCalculatorTask(const QString& filePath);

signals:
    void progress(qint64 bytesDone, qint64 totalBytes);
    // A raw 20-byte digest and a null error text, or an empty digest and the error.
    void finished(QByteArray digest, QString errorText);

protected:
    void runMonitored() override;

private:
    const QString m_filePath;
};
