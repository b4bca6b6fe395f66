/*
 * Reads lines from one text file at a time and moves on to the iterator's next file when the
 * current one is at its end. m_stream is non-null only while a file is open.
 */
#include "TextSource.h"

#include <QDebug>

namespace initial_data_filler_impl {

TextSource::TextSource(const QStringList& directories)
    : m_iterator(directories)
{
    switchToNextTextFile();
}

TextSource::~TextSource() = default;

void TextSource::switchToNextTextFile()
{
    // The stream goes before the file, since it holds a plain pointer to it.
    m_stream.reset();
    m_file.reset();
    const QString path = m_iterator.nextTextFilePathName();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file for reading:" << path;
        return;
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    m_stream->setEncoding(QStringConverter::Utf8);
}

QString TextSource::nextLine()
{
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (!m_stream)
            return QString();
        if (m_stream->atEnd()) {
            switchToNextTextFile();
            continue;
        }
        // A blank line costs an attempt: nine blank lines and then a text return the text, ten
        // return an empty string.
        const QString line = m_stream->readLine().trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

}  // namespace initial_data_filler_impl
