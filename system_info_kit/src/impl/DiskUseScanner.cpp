/*
 * Measures one path in a single blocking call: it classifies the path, queries the volume, then
 * takes the file's size or adds up the tree. The result is written only at the end, so a cancelled
 * walk leaves no partial total.
 */
#include "DiskUseScanner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

namespace system_info_kit_impl {

bool DiskUseScanner::scan(const QString& path, const std::function<bool()>& shouldStop,
                          DiskUseInfo* out)
{
    const QFileInfo info(path);
    // Anything that is neither file nor directory counts as a successful scan with a null record,
    // which keeps the worker's loop running.
    if (!info.isFile() && !info.isDir()) {
        *out = DiskUseInfo();
        return true;
    }
    const QStorageInfo volume(info.dir());
    qint64 used = 0;
    if (info.isFile()) {
        used = info.size();
    } else {
        QDirIterator it(path, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (shouldStop())
                return false;
            it.next();
            used += it.fileInfo().size();
        }
    }
    *out = DiskUseInfo(path, volume.bytesTotal(), volume.bytesFree(), used);
    return true;
}

}  // namespace system_info_kit_impl
