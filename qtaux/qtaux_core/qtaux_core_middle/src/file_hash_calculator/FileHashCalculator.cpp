/*
 * Runs a FileHashCalculatorTask on the global pool and passes its progress and result on as its
 * own signals. Destroying the object cancels the task by id.
 */
#include "FileHashCalculator.h"

#include "FileHashCalculatorTask.h"

#include <QDebug>
#include <QThreadPool>

FileHashCalculator::FileHashCalculator(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
}

FileHashCalculator::~FileHashCalculator()
{
    // onFinished() keeps the id, so this request is also made after the task has finished.
    if (m_taskId != -1)
        SmartRunnable::requestInterruption(m_taskId);
}

void FileHashCalculator::startAndDeleteWhenFinished()
{
    if (m_taskId != -1) {
        qCritical() << "This method can only be called once for a single instance of FileHashCalculator.";
        return;
    }
    auto* task = new FileHashCalculatorTask(m_filePath);
    m_taskId = task->smartRunnableId();
    // Both connections are made before start(), so no early signal is missed.
    connect(task, &FileHashCalculatorTask::progress, this, &FileHashCalculator::onProgress);
    connect(task, &FileHashCalculatorTask::finished, this, &FileHashCalculator::onFinished);
    QThreadPool::globalInstance()->start(task, 0);
}

void FileHashCalculator::onProgress(qint64 bytesDone, qint64 totalBytes)
{
    emit progress(bytesDone, totalBytes);
}

void FileHashCalculator::onFinished(const QByteArray& digest, const QString& errorText)
{
    emit finished(digest, errorText);
    deleteLater();
}
