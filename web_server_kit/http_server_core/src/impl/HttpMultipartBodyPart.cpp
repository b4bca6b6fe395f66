#include "HttpMultipartBodyPart.h"

#include <QFile>
#include <QTemporaryFile>
#include <QThreadPool>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The name goes at once. A large file's pages are freed where its last descriptor closes,
    // which is a pool thread's, not the releasing thread's, work.
    const int descriptor = ::open(QFile::encodeName(m_fileName).constData(), O_RDONLY | O_CLOEXEC);
    QFile::remove(m_fileName);
    if (descriptor < 0)
        return;
    struct stat status = {};
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || ::fstat(descriptor, &status) != 0 || status.st_size < LargeFileSize) {
        ::close(descriptor);
        return;
    }
    pool->start([descriptor] { ::close(descriptor); });
}

}  // namespace http_server_core_impl
