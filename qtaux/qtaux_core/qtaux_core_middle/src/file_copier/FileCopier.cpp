/*
 * Starts a FileCopierTask on the global pool and passes its result on. m_taskId is -1 while there
 * is no task to cancel; otherwise the destructor cancels by that id, as the pool may already have
 * deleted the task itself.
 */
#include "FileCopier.h"

#include "FileCopierTask.h"

#include <QDebug>
#include <QThreadPool>

FileCopier::FileCopier(const QString& sourcePath, const QString& targetPath, QObject* parent)
    : QObject(parent)
    , m_sourcePath(sourcePath)
    , m_targetPath(targetPath)
{
}

FileCopier::~FileCopier()
{
    if (m_taskId != -1)
        SmartRunnable::requestInterruption(m_taskId);
}

void FileCopier::startAndDeleteWhenFinished()
{
    if (m_taskId != -1) {
        qCritical() << "This method can only be called once for a single instance of FileCopier.";
        return;
    }
    auto* task = new FileCopierTask(m_sourcePath, m_targetPath);
    // The id is read and the signal connected before start(), after which the pool may delete the
    // task at any time.
    m_taskId = task->smartRunnableId();
    connect(task, &FileCopierTask::finished, this, &FileCopier::onFinished);
    QThreadPool::globalInstance()->start(task, 0);
}

void FileCopier::onFinished(bool isCopied, const QString& errorText)
{
    // The task is done: nothing left to cancel.
    m_taskId = -1;
    emit finished(isCopied, errorText);
    deleteLater();
}
