#pragma once

#include <QFileInfo>
#include <QList>
#include <QStringList>

// Walks directory trees depth first, a directory before its contents, its contents (in the
// order the file system lists them) before its next sibling, the roots in the given order.
// Hidden entries are left out. A directory is listed when it is returned. Symbolic links to
// directories are followed, except into a directory that is already being walked above them.
class FileTreeIterator
{
public:
    explicit FileTreeIterator(const QStringList& rootPaths);

    void seekToBegin();
    // The next entry, or an empty QFileInfo (no file name) when the walk is over.
    QFileInfo next();

private:
    QStringList m_rootPaths;
    QList<QList<QFileInfo>> m_stack;
    // The canonical path of the directory each level of the stack lists (empty for the roots).
    QStringList m_levelDirs;
};
