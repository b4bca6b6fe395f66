#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

namespace http_request_processor_impl {

// The browser client's files from the archive compiled into the program, unpacked into memory on
// the first lookup and kept. An archive that cannot be unpacked is tried again on the next lookup.
class WebClientSources : public QObject
{
    Q_OBJECT

public:
    static const QString& builtInArchivePath();
    // Makes the compiled-in archive readable; a resource of a static library is linked in only
    // when something calls its initialiser. Idempotent.
    static void registerBuiltInArchive();

    explicit WebClientSources(QObject* parent = nullptr);
    // Tests: another archive file in place of the compiled-in one.
    WebClientSources(const QString& archivePath, QObject* parent);

    // The bytes of the entry under the archive's top folder named by the path ("/index.html"),
    // by exact name; empty when there is none or the archive cannot be unpacked.
    QByteArray fileData(const QString& path);

    // How often the archive has been read and unpacked.
    int unpackCount() const { return m_unpackCount; }

private:
    const QString m_archivePath;
    QMap<QString, QByteArray> m_files;
    int m_unpackCount = 0;
};

}  // namespace http_request_processor_impl
