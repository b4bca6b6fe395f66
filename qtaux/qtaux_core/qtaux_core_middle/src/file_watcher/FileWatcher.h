#pragma once

#include <QObject>
#include <QString>

class GreenTimer;

// Tells when one regular file is created, deleted or modified, by looking at it once a second.
// A poll notices one change at most; a directory at the path counts as no file.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    // Records the present state without reporting it and starts polling.
    explicit FileWatcher(const QString& path, QObject* parent = nullptr);

    // The poll already scheduled keeps its time; the new interval counts from it on.
    void setCheckIntervalInMillis(int milliseconds);
    // Looks now, not at the state of the last poll.
    bool isFileExist() const;

signals:
    void fileCreated();
    void fileDeleted();
    void fileTouched();
    void fileEitherCreatedOrDeletedOrTouched();

private slots:
    void service();

private:
    GreenTimer* m_timer;
    QString m_path;
    bool m_exists = false;
    qint64 m_lastModified = -1;
};
