#pragma once

#include <QObject>
#include <QString>

// Copies a file on the global thread pool without blocking the calling thread. The copy is the
// owner's only, and so are the directories made for it; it is written beside the target and
// renamed into place once whole, so the target never holds part of the content, and an existing
// target is never replaced. The caller keeps the source until finished(). Signals arrive in the
// copier's thread; it deletes itself after finished().
class FileCopier : public QObject
{
    Q_OBJECT

public:
    FileCopier(const QString& sourcePath, const QString& targetPath, QObject* parent);
    // Cancels a running task: it removes its partial copy and emits nothing more.
    ~FileCopier() override;

    // Only the first call starts a task.
    void startAndDeleteWhenFinished();

signals:
    // A null error text when the target holds the whole copy.
    void finished(bool isCopied, const QString& errorText);

private slots:
    void onFinished(bool isCopied, const QString& errorText);

private:
    const QString m_sourcePath;
    const QString m_targetPath;
    qint64 m_taskId = -1;
};
