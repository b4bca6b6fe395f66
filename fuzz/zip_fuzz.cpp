// Zip extraction to memory within a small bound.
#include "FuzzSupport.h"
#include "ZipUtil.h"

#include <zip.h>

namespace {

constexpr qint64 kLimit = 1 << 20;

// An archive written by libzip itself.
QByteArray writtenArchive(const QList<QPair<QByteArray, QByteArray>>& files, bool deflated)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() gives up the archive's reference to the target; this second one keeps the
    // written bytes readable until zip_source_free() below.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    QList<QByteArray> keep;
    for (const auto& [name, content] : files) {
        // libzip reads the buffer only in zip_close() and, with the last argument 0, neither
        // copies nor frees it, so the bytes must be held until then. Growth of the list moves the
        // QByteArray objects but not their data.
        keep.append(content);
        zip_source_t* source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, zip_uint64_t(index), deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    zip_dir_add(archive, "dir/", 0);
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(stat.size));
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    // The names cover a backslash as separator and an empty file; the repeated line makes 800
    // bytes that deflate shrinks well.
    const QList<QPair<QByteArray, QByteArray>> files = {
        {"index.html", "<html></html>\n"},
        {"js\\app.js", QByteArray("console.log(1);\n").repeated(50)},
        {"empty", QByteArray()},
    };
    return {writtenArchive(files, false), writtenArchive(files, true)};
}

void fuzzOne(const QByteArray& data)
{
    QMap<QString, QByteArray> out;
    // A refused archive ends the input without a check; the bound is tested on successful
    // extractions.
    if (!ZipUtil::extractToMemory(data, &out, kLimit))
        return;
    qint64 total = 0;
    for (const QByteArray& content : out)
        total += content.size();
    // Counts the bytes really extracted, summed over all files; exactly 1048576 still passes.
    fuzzCheck(total <= kLimit, "extracted contents pass the limit");
}
