#include "FileCopierTask.h"

#include "FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>
#include <utility>

namespace {

// Trivially destructible, so that a task still running while the process exits finds them.
QBasicMutex blockHookMutex;
FileCopierTask::BlockHook* blockHook = nullptr;

void callBlockHook(qint64 bytesCopied)
{
    FileCopierTask::BlockHook hook;
    {
        QMutexLocker lock(&blockHookMutex);
        if (blockHook != nullptr)
            hook = *blockHook;
    }
    if (hook)
        hook(bytesCopied);
}

}  // namespace

FileCopierTask::FileCopierTask(const QString& sourcePath, const QString& targetPath)
    : m_sourcePath(sourcePath)
    , m_targetPath(targetPath)
{
    // The pool deletes the task on its own thread: no thread affinity makes that safe.
    moveToThread(nullptr);
}

FileCopierTask::BlockHook FileCopierTask::setBlockHookForTests(BlockHook hook)
{
    QMutexLocker lock(&blockHookMutex);
    BlockHook before = blockHook != nullptr ? std::move(*blockHook) : BlockHook();
    delete blockHook;
    blockHook = hook ? new BlockHook(std::move(hook)) : nullptr;
    return before;
}

void FileCopierTask::runMonitored()
{
    QString errorText;
    switch (copy(&errorText)) {
    case Outcome::Copied:
        emit finished(true, QString());
        break;
    case Outcome::Failed:
        emit finished(false, errorText);
        break;
    case Outcome::Cancelled:
        break;
    }
}

FileCopierTask::Outcome FileCopierTask::copy(QString* errorText)
{
    if (isInterruptionRequested())
        return Outcome::Cancelled;

    QFile source(m_sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("Cannot open file: ") + m_sourcePath + QStringLiteral("; ") + source.errorString();
        return Outcome::Failed;
    }
    const QFileInfo target(m_targetPath);
    if (target.exists() || target.isSymLink()) {
        *errorText = QStringLiteral("File exists: ") + m_targetPath;
        return Outcome::Failed;
    }
    if (!FileUtil::makeOwnerOnlyPath(target.absolutePath())) {
        *errorText = QStringLiteral("Cannot make directory: ") + target.absolutePath();
        return Outcome::Failed;
    }

    // The owner's only; gone on every way out but the rename.
    QTemporaryFile copy(m_targetPath + QStringLiteral(".XXXXXX"));
    // Another thread's clean-up may remove the directory while it is still empty: made once more.
    if (!copy.open() && !(FileUtil::makeOwnerOnlyPath(target.absolutePath()) && copy.open())) {
        *errorText = QStringLiteral("Cannot create file beside: ") + m_targetPath + QStringLiteral("; ")
                     + copy.errorString();
        return Outcome::Failed;
    }
    qint64 bytesCopied = 0;
    for (;;) {
        callBlockHook(bytesCopied);
        if (isInterruptionRequested())
            return Outcome::Cancelled;
        const QByteArray block = source.read(ReadBlockSize);
        if (block.isEmpty()) {
            if (source.atEnd())
                break;
            *errorText = QStringLiteral("Cannot read file: ") + m_sourcePath + QStringLiteral("; ") + source.errorString();
            return Outcome::Failed;
        }
        if (copy.write(block) != block.size()) {
            *errorText = QStringLiteral("Cannot write file: ") + m_targetPath + QStringLiteral("; ") + copy.errorString();
            return Outcome::Failed;
        }
        bytesCopied += block.size();
    }
    if (!copy.flush()) {
        *errorText = QStringLiteral("Cannot write file: ") + m_targetPath + QStringLiteral("; ") + copy.errorString();
        return Outcome::Failed;
    }
    // Never over a target that appeared meanwhile.
    if (!copy.rename(m_targetPath)) {
        *errorText = QStringLiteral("Cannot rename into place: ") + m_targetPath + QStringLiteral("; ")
                     + copy.errorString();
        return Outcome::Failed;
    }
    copy.setAutoRemove(false);
    return Outcome::Copied;
}
