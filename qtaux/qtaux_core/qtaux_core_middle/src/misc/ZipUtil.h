#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

class ZipUtil
{
public:
    // What the entries of one archive may add up to once extracted.
    static constexpr qint64 kDefaultMaxExtractedSize = qint64(1) << 30;

    // Unpacks a whole archive held in memory into entry name -> content, without touching the
    // disk. Names come with forward slashes; directories are left out, and so are entries whose
    // names would lead outside the archive's tree (absolute, with a drive, with a ".." step).
    // True with *out replaced by the entries; false with *out unchanged when the data is not an
    // archive, an entry cannot be read in full or does not hold exactly its declared size, the
    // contents exceed maxExtractedSize bytes, or memory runs out. The peak memory stays within
    // maxExtractedSize plus one 64 KiB read buffer, whatever sizes the archive declares.
    static bool extractToMemory(const QByteArray& data, QMap<QString, QByteArray>* out,
                                qint64 maxExtractedSize = kDefaultMaxExtractedSize);
};
