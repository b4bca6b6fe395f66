#pragma once

#include <QStringList>

namespace initial_data_filler_impl {

// The text files ("*.txt", any case) under some directories, handed out round and round in
// listing order.
class EndlessTextFilesIterator
{
public:
    explicit EndlessTextFilesIterator(const QStringList& directories);

    // The next file's absolute path; empty when there is no text file.
    QString nextTextFilePathName();

    const QStringList& textFilePathNames() const { return m_textFilePathNames; }

private:
    QStringList m_textFilePathNames;
    qint32 m_cursor = -1;
};

}  // namespace initial_data_filler_impl
