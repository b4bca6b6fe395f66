#include "HttpMultipartBodyPart.h"

#include <QFile>
#include <QTemporaryFile>

namespace http_server_core_impl {

QSharedPointer<HttpMultipartBodyPartFile> HttpMultipartBodyPartFile::fromTemporaryFile(
    std::unique_ptr<QTemporaryFile> file)
{
    if (file == nullptr || !file->isOpen())
        return nullptr;
    // Gives an unnamed file its name in the directory.
    const QString fileName = file->fileName();
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return nullptr;
    QSharedPointer<HttpMultipartBodyPartFile> named(new HttpMultipartBodyPartFile(fileName));
    file->setAutoRemove(false);
    file.reset();
    return named;
}

HttpMultipartBodyPartFile::~HttpMultipartBodyPartFile()
{
    QFile::remove(m_fileName);
}

}  // namespace http_server_core_impl
