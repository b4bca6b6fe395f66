#include "ZipUtil.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr qint64 kReadChunk = 65536;
constexpr zip_uint32_t kDosDirectoryAttribute = 0x10;

struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

QString describe(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

bool isDirectory(zip_t* archive, zip_uint64_t index, const QString& name)
{
    if (name.endsWith('/'))
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    switch (system) {
    case ZIP_OPSYS_UNIX:
        return S_ISDIR(attributes >> 16);
    case ZIP_OPSYS_DOS:
    case ZIP_OPSYS_WINDOWS_NTFS:
    case ZIP_OPSYS_VFAT:
        return (attributes & kDosDirectoryAttribute) != 0;
    default:
        return false;
    }
}

// Whether the name, taken as a relative path, stays inside the archive's tree.
bool isSafeName(const QString& name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith('/') || drive.match(name).hasMatch())
        return false;
    return !name.split('/').contains(QStringLiteral(".."));
}

Entry openEntry(zip_t* archive, zip_uint64_t index, const QString& name)
{
    Entry file(zip_fopen_index(archive, index, 0));
    if (!file)
        qCritical() << "Cannot extract zip entry" << name << "from memory:" << describe(zip_get_error(archive));
    return file;
}

bool readFailed(zip_int64_t n, zip_file_t* file, const QString& name)
{
    if (n >= 0)
        return false;
    qCritical() << "Cannot extract zip entry" << name << "from memory:" << describe(zip_file_get_error(file));
    return true;
}

void logSizeMismatch(const QString& name, qint64 declared)
{
    qCritical() << "Zip entry" << name << "does not hold the" << declared << "bytes it declares";
}

// Reads one entry in full; false (after logging) when it cannot be read, does not hold exactly
// its declared size, or would take the archive's contents beyond the limit. Nothing is reserved
// from what the archive declares: a first pass through the chunk buffer learns the real size,
// and only an entry larger than one chunk is read a second time, straight into a buffer of
// exactly that size. So the peak stays within the limit plus the chunk buffer.
bool readEntry(zip_t* archive, zip_uint64_t index, const QString& name, qint64 limit, qint64* used,
               QByteArray* chunk, QByteArray* content)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        qCritical() << "Cannot extract zip entry" << name << "from memory:" << describe(zip_get_error(archive));
        return false;
    }
    if (stat.size > zip_uint64_t(limit - *used)) {
        qCritical() << "Zip archive in memory expands beyond" << limit << "bytes at entry" << name;
        return false;
    }
    const auto declared = qint64(stat.size);

    Entry file = openEntry(archive, index, name);
    if (!file)
        return false;
    const qint64 chunkSize = chunk->size();
    qint64 total = 0;
    for (;;) {
        // While the entry fits in the chunk its bytes stay there, back to back.
        const qint64 at = total < chunkSize ? total : 0;
        const zip_int64_t n = zip_fread(file.get(), chunk->data() + at, zip_uint64_t(chunkSize - at));
        if (readFailed(n, file.get(), name))
            return false;
        if (n == 0)
            break;
        total += n;
        if (total > declared) {
            logSizeMismatch(name, declared);
            return false;
        }
    }
    if (total != declared) {
        logSizeMismatch(name, declared);
        return false;
    }

    QByteArray data(qsizetype(total), Qt::Uninitialized);
    if (total <= chunkSize) {
        std::copy_n(chunk->constData(), total, data.data());
    } else {
        file = openEntry(archive, index, name);
        if (!file)
            return false;
        qint64 got = 0;
        while (got < total) {
            const zip_int64_t n = zip_fread(file.get(), data.data() + got, zip_uint64_t(total - got));
            if (readFailed(n, file.get(), name))
                return false;
            if (n == 0)
                break;
            got += n;
        }
        if (got != total || zip_fread(file.get(), chunk->data(), 1) != 0) {
            logSizeMismatch(name, declared);
            return false;
        }
    }
    *used += total;
    *content = std::move(data);
    return true;
}

}  // namespace

bool ZipUtil::extractToMemory(const QByteArray& data, QMap<QString, QByteArray>* out, qint64 maxExtractedSize)
{
    // An empty buffer would open as a new, empty archive.
    if (data.isEmpty()) {
        qDebug() << "Failed to open ZIP from memory";
        return false;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    Archive archive(source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        if (zip_error_code_zip(&error) == ZIP_ER_NOZIP)
            qDebug() << "Failed to open ZIP from memory";
        else
            qCritical() << "Cannot open zip archive:" << describe(&error);
        if (source != nullptr)
            zip_source_free(source);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);

    // Extraction allocates as the archive's contents demand; running out of memory refuses the
    // archive instead of ending the process.
    try {
        QMap<QString, QByteArray> entries;
        QByteArray chunk(kReadChunk, Qt::Uninitialized);
        qint64 used = 0;
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = zip_uint64_t(i);
            const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
            if (rawName == nullptr) {
                qCritical() << "Cannot read zip entry" << i << "from memory:" << describe(zip_get_error(archive.get()));
                return false;
            }
            QString name = QString::fromLocal8Bit(rawName);
            name.replace('\\', '/');
            if (isDirectory(archive.get(), index, name))
                continue;
            if (!isSafeName(name)) {
                qWarning() << "Skipping zip entry with an unsafe name:" << name;
                continue;
            }
            QByteArray content;
            if (!readEntry(archive.get(), index, name, maxExtractedSize, &used, &chunk, &content))
                return false;
            entries.insert(name, content);
        }
        *out = std::move(entries);
        return true;
    } catch (const std::bad_alloc&) {
        qCritical() << "Not enough memory to extract a zip archive in memory";
        return false;
    }
}
