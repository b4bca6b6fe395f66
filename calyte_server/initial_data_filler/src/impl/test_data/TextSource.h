#pragma once

#include "EndlessTextFilesIterator.h"

#include <QFile>
#include <QTextStream>
#include <memory>

namespace initial_data_filler_impl {

// The trimmed non-empty lines of the text files under some directories, file after file, round
// and round. Only one file is open at a time.
class TextSource
{
public:
    static constexpr int MaxAttempts = 10;

    explicit TextSource(const QStringList& directories);
    ~TextSource();

    // The next non-empty line; empty without a readable file or when MaxAttempts reads and file
    // switches found none.
    QString nextLine();

private:
    void switchToNextTextFile();

    EndlessTextFilesIterator m_iterator;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};

}  // namespace initial_data_filler_impl
