/*
 * Looks up browser client files in a zip archive that is read and unpacked whole into a map when a
 * lookup finds the map empty; later lookups only read the map.
 */
#include "WebClientSources.h"

#include "FileUtil.h"
#include "ZipUtil.h"

#include <QDebug>
#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initWebClientResource()
{
    Q_INIT_RESOURCE(calyte_web_client);
}

namespace http_request_processor_impl {

const QString& WebClientSources::builtInArchivePath()
{
    static const QString path = QStringLiteral(":/http_request_processor_impl/calyte_web_client.zip");
    return path;
}

void WebClientSources::registerBuiltInArchive()
{
    static std::once_flag once;
    std::call_once(once, initWebClientResource);
}

WebClientSources::WebClientSources(QObject* parent)
    : WebClientSources(builtInArchivePath(), parent)
{
}

WebClientSources::WebClientSources(const QString& archivePath, QObject* parent)
    : QObject(parent)
    , m_archivePath(archivePath)
{
}

QByteArray WebClientSources::fileData(const QString& path)
{
    // An empty map stands for "not unpacked yet", so as long as it stays empty each lookup reads
    // the archive again and raises the count.
    if (m_files.isEmpty()) {
        ++m_unpackCount;
        QByteArray archive;
        if (FileUtil::readAll(m_archivePath, &archive) && !ZipUtil::extractToMemory(archive, &m_files))
            qCritical() << "Cannot unpack the browser client archive" << m_archivePath;
    }
    // The path brings its own leading slash: "/index.html" looks up
    // "calyte_web_client/index.html".
    return m_files.value(QStringLiteral("calyte_web_client") + path);
}

}  // namespace http_request_processor_impl
