/*
 * Copies a file block by block into a temporary file beside the target, then renames it into
 * place. runMonitored() turns the outcome of copy() into at most one finished() signal; a
 * cancelled copy emits nothing. The kernel does the copying where it can, and a read and write
 * loop takes over when it refuses at the start. Before each block the test hook is called and
 * cancellation is checked.
 */
#include "FileCopierTask.h"

#include "FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>
#include <cerrno>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Trivially destructible, so that a task still running while the process exits finds them.
QBasicMutex blockHookMutex;
FileCopierTask::BlockHook* blockHook = nullptr;

// Copies the hook under the lock and calls it outside. Another thread may then replace and delete
// the stored hook meanwhile, and a hook that waits or sets a new one does not do so with the mutex
// held.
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
    // An empty hook is stored as null, so passing back an empty hook returned earlier clears the
    // current one.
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

    // Opened before anything is made on disk, so an unreadable source leaves no directory or
    // temporary file.
    QFile source(m_sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("Cannot open file: ") + m_sourcePath + QStringLiteral("; ") + source.errorString();
        return Outcome::Failed;
    }
    const QFileInfo target(m_targetPath);
    // exists() follows links and is false for a dangling one; isSymLink() catches that case, so
    // the link counts as an existing target.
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
    // The kernel copies within a filesystem; elsewhere the blocks pass through one buffer.
    const int in = source.handle();
    const int out = copy.handle();
    bool isInKernel = true;
    std::unique_ptr<char[]> buffer;
    qint64 bytesCopied = 0;
    for (;;) {
        // Comes before the check, so a cancel requested inside the hook already stops this block.
        callBlockHook(bytesCopied);
        if (isInterruptionRequested())
            return Outcome::Cancelled;
        ssize_t n = -1;
        if (isInKernel) {
            // Null offsets make the call use and advance both descriptors' own positions, so each
            // round goes on where the last one ended. It may copy less than asked.
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(ReadBlockSize), 0);
            // Changing over is allowed only while nothing is copied; later the same errors fail
            // the copy. The round is then repeated, so the hook sees 0 twice.
            if (n < 0 && bytesCopied == 0
                && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                isInKernel = false;
                continue;
            }
            if (n < 0) {
                *errorText = QStringLiteral("Cannot write file: ") + m_targetPath + QStringLiteral("; ")
                             + qt_error_string(errno);
                return Outcome::Failed;
            }
        } else {
            if (buffer == nullptr)
                buffer = std::make_unique<char[]>(size_t(ReadBlockSize));
            n = ::read(in, buffer.get(), size_t(ReadBlockSize));
            if (n < 0) {
                *errorText = QStringLiteral("Cannot read file: ") + m_sourcePath + QStringLiteral("; ")
                             + qt_error_string(errno);
                return Outcome::Failed;
            }
            // write() may take only part of the block; the rest is sent from where it stopped.
            for (ssize_t written = 0; written < n;) {
                const ssize_t w = ::write(out, buffer.get() + written, size_t(n - written));
                if (w <= 0) {
                    *errorText = QStringLiteral("Cannot write file: ") + m_targetPath + QStringLiteral("; ")
                                 + qt_error_string(errno);
                    return Outcome::Failed;
                }
                written += w;
            }
        }
        // Zero means the end of the source. With full blocks, 2.5 MiB comes as 1 MiB, 1 MiB, 0.5
        // MiB and then 0.
        if (n == 0)
            break;
        bytesCopied += n;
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
    // Needed after the rename: left on, the destructor would remove the finished target.
    copy.setAutoRemove(false);
    return Outcome::Copied;
}
