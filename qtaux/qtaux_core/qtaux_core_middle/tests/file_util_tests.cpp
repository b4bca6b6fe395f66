/*
 * Checks whole-file reading and writing, the opening of files and the creation of private
 * directories against real files in a temporary directory. Input is written with a plain QFile
 * when reading is under test, so a fault in the writer cannot hide one in the reader. Failure
 * cases check the return value together with the captured log, and that the output or the file
 * system was left as it was.
 */
#include "FileUtil.h"

#include "LogCapture.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

using test_support::LogCapture;
using test_support::TempDir;

namespace {

// Fills a buffer with reproducible bytes. The product alone would repeat every 256 bytes; the
// quotient shifts the pattern, so blocks that are swapped or read twice show up. Byte 0 is 0, for
// example, while byte 1048576 has product 0 modulo 256 and quotient 132, which gives 132.
QByteArray patterned(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 7919) & 0xff);
    return data;
}

// Returns false on a short write as well as on a failed open.
bool writeRaw(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

TEST(FileUtilReadAll, ReadsEmptyAndMultiChunkFilesWhole)
{
    TempDir dir;
    // Covers nothing, a single byte, exactly 1 MiB, and three times that with one byte left over
    // for a last partial read.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1048576), qsizetype(3 * 1048576 + 1)}) {
        SCOPED_TRACE(size);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        const QByteArray data = patterned(size);
        ASSERT_TRUE(writeRaw(path, data));
        // The old value must be replaced, not appended to; for size 0 the result must be empty.
        QByteArray out("preset");
        LogCapture log;
        ASSERT_TRUE(FileUtil::readAll(path, &out));
        EXPECT_EQ(out.size(), size);
        EXPECT_TRUE(out == data);
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(FileUtilReadAll, ReadsKernelFilesThatReportNoSize)
{
    QByteArray out;
    // Files under /proc report size 0 although they have content, so a reader that relied on the
    // size would return nothing.
    ASSERT_TRUE(FileUtil::readAll(QStringLiteral("/proc/self/status"), &out));
    EXPECT_TRUE(out.contains("Pid:"));
}

TEST(FileUtilReadAll, FailuresLeaveOutputUntouchedAndLogOnce)
{
    TempDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    struct Case
    {
        QString path;
        QString expectedLog;
    };
    const Case cases[] = {
        {missing, QStringLiteral("File does not exist: \"%1\" .").arg(missing)},
        {dir.path(), QStringLiteral("\"%1\" ;").arg(dir.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A preset value reveals an output that was cleared before the failure was noticed.
        QByteArray out("preset");
        LogCapture log;
        EXPECT_FALSE(FileUtil::readAll(c.path, &out));
        EXPECT_EQ(out, QByteArray("preset"));
        ASSERT_EQ(log.messages(QtCriticalMsg).size(), 1) << log.messages().join('\n').toStdString();
        EXPECT_TRUE(log.contains(QtCriticalMsg, c.expectedLog)) << log.messages().join('\n').toStdString();
    }
}

TEST(FileUtilOpen, ReturnsOpenFileOwnedByParentOrLogsAndReturnsNull)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // Declared after dir and therefore destroyed before it, so the file is closed and deleted
    // while its directory still exists.
    QObject parent;
    QPointer<QFile> file = FileUtil::open(path, QIODevice::WriteOnly, &parent);
    ASSERT_FALSE(file.isNull());
    EXPECT_TRUE(file->isOpen());
    EXPECT_EQ(file->parent(), &parent);

    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder/a.txt"));
    LogCapture log;
    EXPECT_EQ(FileUtil::open(inMissingFolder, QIODevice::ReadOnly), nullptr);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Failed to open File:  \"%1\"").arg(inMissingFolder)))
        << log.messages().join('\n').toStdString();
}

TEST(FileUtilWriteAll, WritesNewAndEmptyFilesWithoutLeftovers)
{
    TempDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    const QByteArray data = patterned(3 * 1048576 + 1);

    LogCapture log;
    ASSERT_TRUE(FileUtil::writeAll(empty, QByteArray()));
    ASSERT_TRUE(FileUtil::writeAll(big, data));
    EXPECT_EQ(log.count(), 0);

    EXPECT_TRUE(QFileInfo(empty).isFile());
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    QByteArray out;
    ASSERT_TRUE(FileUtil::readAll(big, &out));
    EXPECT_TRUE(out == data);
    // No temporary file is left beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(FileUtilWriteAll, ReplacesExistingFileByRenameNotInPlace)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("config.json"));
    const QByteArray oldContent = patterned(4096);
    ASSERT_TRUE(writeRaw(path, oldContent));
    // A private file, such as a key, stays private after the replacement.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));

    // A reader holding the old file keeps seeing the old content in full: the new content is
    // written elsewhere and renamed over the path, never truncated into the old file.
    QFile reader(path);
    // Unbuffered, so that readAll() below goes to the open file and not to bytes kept from before
    // the replacement.
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered));

    ASSERT_TRUE(FileUtil::writeAll(path, QByteArray("new")));
    EXPECT_EQ(reader.readAll(), oldContent);
    QByteArray out;
    ASSERT_TRUE(FileUtil::readAll(path, &out));
    EXPECT_EQ(out, QByteArray("new"));
    // Compared without a mask: Qt reports the current user's rights in the User bits beside the
    // Owner bits, which is why ownerOnly names both.
    EXPECT_EQ(QFile::permissions(path), ownerOnly);
}

TEST(FileUtilWriteAll, FailsAndLogsWhenFolderIsMissingOrPathIsFolder)
{
    TempDir dir;
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/out.bin"));
    {
        LogCapture log;
        EXPECT_FALSE(FileUtil::writeAll(inMissingFolder, QByteArray("x")));
        EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Failed to open File:  \"%1\"").arg(inMissingFolder)))
            << log.messages().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(inMissingFolder));
    }
    {
        // A new capture in its own scope keeps the first block's message out of this count.
        LogCapture log;
        EXPECT_FALSE(FileUtil::writeAll(dir.path(), QByteArray("x")));
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
        EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    }
}

TEST(FileUtilMakeOwnerOnlyPath, MakesMissingLevelsOwnerOnlyAndLeavesExistingOnes)
{
    TempDir dir;
    // Masks out the User bits that Qt adds for the running user, which would otherwise upset the
    // comparisons below.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                        | QFile::ExeOther;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // This is mode 755, as against 700 for ownerOnly.
    const QFile::Permissions open = ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString existing = dir.filePath("existing");
    ASSERT_TRUE(QDir().mkdir(existing));
    // Set explicitly, because the mode that mkdir() gives depends on the umask.
    ASSERT_TRUE(QFile::setPermissions(existing, open));

    const QString deep = existing + "/a/b";
    EXPECT_TRUE(FileUtil::makeOwnerOnlyPath(deep));
    EXPECT_EQ(QFile::permissions(existing + "/a") & modeBits, ownerOnly);
    EXPECT_EQ(QFile::permissions(deep) & modeBits, ownerOnly);
    EXPECT_EQ(QFile::permissions(existing) & modeBits, open);
    // Repeating the call when every level exists must still succeed.
    EXPECT_TRUE(FileUtil::makeOwnerOnlyPath(deep));

    // A file in the way.
    ASSERT_TRUE(writeRaw(dir.filePath("file"), "x"));
    EXPECT_FALSE(FileUtil::makeOwnerOnlyPath(dir.filePath("file") + "/sub"));
}
