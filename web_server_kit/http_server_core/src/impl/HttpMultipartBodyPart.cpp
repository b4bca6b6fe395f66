#include "HttpMultipartBodyPart.h"

#include <QFile>
#include <QTemporaryFile>
#include <QThreadPool>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http_server_core_impl {

QSharedPointer<HttpMultipartBodyPartFile> HttpMultipartBodyPartFile::fromTemporaryFile(
    std::unique_ptr<QTemporaryFile> file, const QByteArray& sha1)
{
    if (file == nullptr || !file->isOpen())
        return nullptr;
    // Gives an unnamed file its name in the directory.
    const QString fileName = file->fileName();
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return nullptr;
    QSharedPointer<HttpMultipartBodyPartFile> named(new HttpMultipartBodyPartFile(fileName, sha1));
    file->setAutoRemove(false);
    file.reset();
    return named;
}

HttpMultipartBodyPartFile::~HttpMultipartBodyPartFile()
{
    // The name goes at once. A large file's pages are freed where its last descriptor closes,
    // which is the closing thread's, not the releasing thread's, work.
    const int descriptor = ::open(QFile::encodeName(m_fileName).constData(), O_RDONLY | O_CLOEXEC);
    QFile::remove(m_fileName);
    if (descriptor < 0)
        return;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || status.st_size < LargeFileSize) {
        ::close(descriptor);
        return;
    }
    closingPool()->start([descriptor] { ::close(descriptor); });
}

QThreadPool* HttpMultipartBodyPartFile::closingPool()
{
    // A pool of its own: the shared one queues password checks, behind which a removed file
    // would hold its disk space. Never deleted, so that a part released at exit still closes.
    static QThreadPool* const pool = [] {
        auto* closing = new QThreadPool();
        closing->setMaxThreadCount(1);
        return closing;
    }();
    return pool;
}

}  // namespace http_server_core_impl
