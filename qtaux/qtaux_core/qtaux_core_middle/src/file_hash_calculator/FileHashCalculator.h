#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Hashes a file with SHA-1 on the global thread pool without blocking the calling thread.
// Signals arrive in the calculator's thread; it deletes itself after finished().
class FileHashCalculator : public QObject
{
    Q_OBJECT

public:
    FileHashCalculator(const QString& filePath, QObject* parent);
    // Cancels a running task; it then emits nothing more.
    ~FileHashCalculator() override;

    // Only the first call starts a task.
    void startAndDeleteWhenFinished();

signals:
    void progress(qint64 bytesDone, qint64 totalBytes);
    void finished(const QByteArray& digest, const QString& errorText);

private slots:
    void onProgress(qint64 bytesDone, qint64 totalBytes);
    void onFinished(const QByteArray& digest, const QString& errorText);

private:
    const QString m_filePath;
    qint64 m_taskId = -1;
};
