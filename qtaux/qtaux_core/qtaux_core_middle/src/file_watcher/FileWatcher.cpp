/*
 * Polls one path on a repeating timer and compares what it finds with the state remembered from
 * the previous poll. The constructor stores a first state before it starts the timer, so a file
 * already present is not announced as created. On each change the stored state is updated first,
 * then the specific signal goes out, then the combined one.
 */
#include "FileWatcher.h"

#include "GreenTimer.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

qint64 modificationTime(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

}  // namespace

FileWatcher::FileWatcher(const QString& path, QObject* parent)
    : QObject(parent)
    , m_timer(new GreenTimer(this))
    , m_path(path)
{
    const QFileInfo info(m_path);
    m_exists = info.isFile();
    m_lastModified = m_exists ? modificationTime(info) : -1;
    m_timer->setInterval(1000);
    m_timer->setSingleShot(false);
    connect(m_timer, &GreenTimer::timeout, this, &FileWatcher::service);
    m_timer->start();
}

void FileWatcher::setCheckIntervalInMillis(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

bool FileWatcher::isFileExist() const
{
    return QFileInfo(m_path).isFile();
}

void FileWatcher::service()
{
    const QFileInfo info(m_path);
    const bool exists = info.isFile();
    if (exists && !m_exists) {
        m_exists = true;
        m_lastModified = modificationTime(info);
        emit fileCreated();
        emit fileEitherCreatedOrDeletedOrTouched();
    } else if (!exists && m_exists) {
        m_exists = false;
        m_lastModified = -1;
        emit fileDeleted();
        emit fileEitherCreatedOrDeletedOrTouched();
    } else if (exists) {
        const qint64 modified = modificationTime(info);
        // Any difference counts, so a file replaced by one with an older time stamp is also
        // reported.
        if (modified != m_lastModified) {
            m_lastModified = modified;
            emit fileTouched();
            emit fileEitherCreatedOrDeletedOrTouched();
        }
    }
}
