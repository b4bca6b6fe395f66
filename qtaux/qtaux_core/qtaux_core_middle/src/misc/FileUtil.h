#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;
class QObject;

// Whole-file reading and writing with logged failures. Paths beginning with ":/" name Qt
// resources. Every failure is logged at critical level and reported as null or false.
class FileUtil
{
public:
    FileUtil() = delete;

    // A new, open file object owned by the caller (or by the parent), or null.
    static QFile* open(const QString& path, QIODevice::OpenMode mode, QObject* parent = nullptr);
    // True with the whole content in *out; false with *out unchanged.
    static bool readAll(const QString& path, QByteArray* out);
    // True when the file now holds exactly the data. The file is replaced atomically: until the
    // new content is complete the old file stays as it was.
    static bool writeAll(const QString& path, const QByteArray& data);
    // Creates the directory of the absolute path with its missing parents, each one the owner's
    // only (0700); directories that exist keep their mode. True when the directory exists
    // afterwards.
    static bool makeOwnerOnlyPath(const QString& absolutePath);
};
