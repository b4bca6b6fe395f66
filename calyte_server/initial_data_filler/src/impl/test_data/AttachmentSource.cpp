/*
 * Collects the files once at construction, then serves them from memory, so files added later are
 * not seen. An entry with an empty name ends the listing.
 */
#include "AttachmentSource.h"

#include "FileTreeIterator.h"
#include "TestDataFillerContext.h"

namespace initial_data_filler_impl {

AttachmentSource::AttachmentSource(const TestDataFillerContext* context)
{
    FileTreeIterator iterator(context->config().attachmentsDirs());
    for (QFileInfo entry = iterator.next(); !entry.fileName().isEmpty(); entry = iterator.next()) {
        if (entry.isFile())
            m_entries.append(entry);
    }
}

QFileInfo AttachmentSource::next()
{
    if (m_entries.isEmpty())
        return QFileInfo();
    // The cursor is left one past the entry served, so it wraps here: three files give 0, 1, 2, 0.
    if (m_cursor < 0 || m_cursor >= m_entries.size())
        m_cursor = 0;
    return m_entries.at(m_cursor++);
}

}  // namespace initial_data_filler_impl
