#pragma once

#include "SmartRunnable.h"

#include <QObject>
#include <QString>
#include <functional>

// Copies one file on a pool thread, as FileCopier describes. Emits from that thread; the pool
// deletes the task after its run.
class FileCopierTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    // Bounds the memory a task holds at once and the time a cancel waits for.
    static constexpr qint64 ReadBlockSize = 1024 * 1024;

    FileCopierTask(const QString& sourcePath, const QString& targetPath);

    // A test hook, called on the pool thread before each block is read with the bytes copied so
    // far; returns the hook before.
    using BlockHook = std::function<void(qint64 bytesCopied)>;
    static BlockHook setBlockHookForTests(BlockHook hook);

signals:
    void finished(bool isCopied, QString errorText);

protected:
    void runMonitored() override;

private:
    enum class Outcome { Copied, Failed, Cancelled };
    Outcome copy(QString* errorText);

    const QString m_sourcePath;
    const QString m_targetPath;
};
