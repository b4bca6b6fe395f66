#include "FileTreeIterator.h"

#include <QDir>

FileTreeIterator::FileTreeIterator(const QStringList& rootPaths)
    : m_rootPaths(rootPaths)
{
    seekToBegin();
}

void FileTreeIterator::seekToBegin()
{
    m_stack.clear();
    m_levelDirs.clear();
    QList<QFileInfo> roots;
    for (const QString& path : m_rootPaths)
        roots.append(QFileInfo(path));
    m_stack.append(roots);
    m_levelDirs.append(QString());
}

QFileInfo FileTreeIterator::next()
{
    while (!m_stack.isEmpty()) {
        QList<QFileInfo>& level = m_stack.last();
        if (level.isEmpty()) {
            m_stack.removeLast();
            m_levelDirs.removeLast();
            continue;
        }
        QFileInfo entry = level.takeFirst();
        // Entries of a listing carry what the disk said then.
        entry.refresh();
        if (!entry.exists())
            continue;
        if (entry.isDir()) {
            // The levels on the stack list the entry's ancestors: a link back to one of them
            // would make the walk endless.
            const QString canonical = entry.canonicalFilePath();
            if (!m_levelDirs.contains(canonical)) {
                const QDir dir(entry.absoluteFilePath());
                m_stack.append(dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot,
                                                 QDir::NoSort));
                m_levelDirs.append(canonical);
            }
        }
        return entry;
    }
    return QFileInfo();
}
