/*
 * Lists the text files once at construction and then cycles through their absolute paths. An entry
 * with an empty path ends the listing.
 */
#include "EndlessTextFilesIterator.h"

#include "FileTreeIterator.h"

namespace initial_data_filler_impl {

EndlessTextFilesIterator::EndlessTextFilesIterator(const QStringList& directories)
{
    FileTreeIterator iterator(directories);
    for (QFileInfo entry = iterator.next(); !entry.filePath().isEmpty(); entry = iterator.next()) {
        const QString path = entry.absoluteFilePath();
        if (entry.isFile() && path.toLower().endsWith(QLatin1String(".txt")))
            m_textFilePathNames.append(path);
    }
}

QString EndlessTextFilesIterator::nextTextFilePathName()
{
    if (m_textFilePathNames.isEmpty())
        return QString();
    // Advancing comes before reading, so the start value of -1 makes the first call return index
    // 0; past the last index it wraps to 0.
    ++m_cursor;
    if (m_cursor < 0 || m_cursor >= m_textFilePathNames.size())
        m_cursor = 0;
    return m_textFilePathNames.at(m_cursor);
}

}  // namespace initial_data_filler_impl
