/*
 * Runs FileCopier on real files in a temporary directory and checks its report, the copied bytes,
 * the owner-only modes and that no stray file stays behind. startCopier records the finished
 * signal in an Outcome, which three of the tests wait for before they look at the disk. Two tests
 * stop the copy part-way with a FileCopyHold, one to delete the copier and one to put another file
 * at the target. The Outcome must outlive the copier, because the signal handler writes through a
 * plain pointer.
 */
#include "FileCopier.h"
#include "FileCopierTask.h"
#include "FileCopyHold.h"
#include "TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>

using test_support::TempDir;
using test_support::waitFor;

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

struct Outcome
{
    int finishedCount = 0;
    bool isCopied = false;
    QString errorText;
};

// The copier has no parent and deletes itself once finished; the returned QPointer turns null
// then, which lets a test see the deletion.
QPointer<FileCopier> startCopier(const QString& source, const QString& target, Outcome* out)
{
    auto* copier = new FileCopier(source, target, nullptr);
    QObject::connect(copier, &FileCopier::finished, [out](bool isCopied, const QString& errorText) {
        ++out->finishedCount;
        out->isCopied = isCopied;
        out->errorText = errorText;
    });
    copier->startAndDeleteWhenFinished();
    return copier;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The (none) marker keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// Every file under the directory, relative to it.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden files are listed too, so a temporary file with a leading dot would show up in the
    // comparisons.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Masks out the User bits that Qt adds for the current user: a 0600 file can also report ReadUser
// and WriteUser, and would then not equal kOwnerOnlyFile.
QFile::Permissions ownerModeOf(const QString& path)
{
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther);
}

}  // namespace

TEST(FileCopierTest, CopiesWholeIntoNewOwnerOnlyDirectories)
{
    TempDir dir;
    // The odd length makes a copy in blocks of even size end with a partial block. The i / 4096
    // term shifts the pattern from page to page: byte 0 is 0 and byte 4096 is 1, so swapped
    // neighbouring pages are noticed.
    QByteArray large(2 * MiB + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 4096);
    // A source on another filesystem than the store is copied through the task's own buffer.
    QTemporaryDir otherFilesystem(QStringLiteral("/dev/shm/file-copier-XXXXXX"));
    const bool hasOtherFilesystem =
        otherFilesystem.isValid() && QStorageInfo(otherFilesystem.path()).device() != QStorageInfo(dir.path()).device();
    const struct
    {
        const char* name;
        QByteArray content;
        bool isFromOtherFilesystem;
    } cases[] = {{"empty", QByteArray(), false},
                 {"abc", QByteArray("abc"), false},
                 {"blocks", large, false},
                 {"blocks from another filesystem", large, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isFromOtherFilesystem && !hasOtherFilesystem) {
            std::printf("no second filesystem at /dev/shm: the copy through the buffer is not run\n");
            continue;
        }
        const QString source = (c.isFromOtherFilesystem ? otherFilesystem.filePath(QStringLiteral("source"))
                                                        : dir.filePath(QStringLiteral("source-") + QLatin1String(c.name)));
        ASSERT_TRUE(writeFile(source, c.content));
        // For abc neither store/abc nor store/abc/b exists yet, so the copier has to make both,
        // and the mode of both is checked below.
        const QString targetDir = dir.filePath(QStringLiteral("store/") + QLatin1String(c.name) + QStringLiteral("/b"));
        const QString target = targetDir + QStringLiteral("/file");

        Outcome out;
        QPointer<FileCopier> copier = startCopier(source, target, &out);
        ASSERT_TRUE(waitFor([&] { return out.finishedCount > 0; }, 20000));
        EXPECT_TRUE(out.isCopied);
        EXPECT_TRUE(out.errorText.isNull()) << out.errorText.toStdString();
        EXPECT_TRUE(readFile(target) == c.content);
        EXPECT_EQ(ownerModeOf(target), kOwnerOnlyFile);
        EXPECT_EQ(ownerModeOf(targetDir), kOwnerOnlyDir);
        EXPECT_EQ(ownerModeOf(QFileInfo(targetDir).absolutePath()), kOwnerOnlyDir);
        // Nothing beside the copy.
        EXPECT_EQ(filesUnder(targetDir), QStringList{QStringLiteral("file")});
        // The count is read again after the deletion, so that a second report sent before it is
        // caught.
        EXPECT_TRUE(waitFor([&] { return copier.isNull(); }));
        EXPECT_EQ(out.finishedCount, 1);
    }
}

TEST(FileCopierTest, FailuresLeaveTheTargetAsItWas)
{
    TempDir dir;
    const QString source = dir.filePath("source");
    ASSERT_TRUE(writeFile(source, "new"));
    const QString existing = dir.filePath("store/existing");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("store")));
    ASSERT_TRUE(writeFile(existing, "old"));
    // A plain file where the target's directory would go.
    ASSERT_TRUE(writeFile(dir.filePath("store/blocked"), "x"));
    const struct
    {
        const char* name;
        QString source;
        QString target;
        QString errorText;
    } cases[] = {
        {"missing source", dir.filePath("missing"), dir.filePath("store/a"),
         QStringLiteral("Cannot open file: ") + dir.filePath("missing")
             + QStringLiteral("; No such file or directory")},
        {"existing target", source, existing, QStringLiteral("File exists: ") + existing},
        {"directory blocked", source, dir.filePath("store/blocked/a"),
         QStringLiteral("Cannot make directory: ") + dir.filePath("store/blocked")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        startCopier(c.source, c.target, &out);
        ASSERT_TRUE(waitFor([&] { return out.finishedCount > 0; }, 20000));
        EXPECT_FALSE(out.isCopied);
        EXPECT_EQ(out.errorText, c.errorText);
        // The listing stays at the two files set up above, so neither a target nor a temporary
        // file was left behind.
        EXPECT_EQ(filesUnder(dir.filePath("store")),
                  (QStringList{QStringLiteral("blocked"), QStringLiteral("existing")}));
        EXPECT_EQ(readFile(existing), QByteArray("old"));
    }
}

TEST(FileCopierTest, DeletedMidCopyLeavesNoFileAndReportsNothing)
{
    TempDir dir;
    const QString source = dir.filePath("source");
    ASSERT_TRUE(writeFile(source, QByteArray(3 * MiB, 's')));
    const QString target = dir.filePath("store/file");
    // Set up before the copier starts, so that the copy cannot run past the holding point first.
    test_support::FileCopyHold hold;
    Outcome out;
    QPointer<FileCopier> copier = startCopier(source, target, &out);
    ASSERT_TRUE(hold.waitReached());
    delete copier.data();
    hold.release();

    // Released only after the deletion, the task runs on without its copier. Draining the pool and
    // then the event queue gives a late file or report time to appear before the checks.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    test_support::processEventsFor(50);
    EXPECT_EQ(out.finishedCount, 0);
    EXPECT_EQ(filesUnder(dir.filePath("store")), QStringList());
    EXPECT_EQ(readFile(source), QByteArray(3 * MiB, 's'));
}

// A target that appears while the copy runs is kept, and the copy is dropped.
TEST(FileCopierTest, TargetMadeMidCopyIsNotReplaced)
{
    TempDir dir;
    const QString source = dir.filePath("source");
    ASSERT_TRUE(writeFile(source, QByteArray(3 * MiB, 's')));
    const QString target = dir.filePath("store/file");
    test_support::FileCopyHold hold;
    Outcome out;
    startCopier(source, target, &out);
    ASSERT_TRUE(hold.waitReached());
    // writeFile makes no directories, so this relies on the copier having made store before the
    // hold is reached.
    ASSERT_TRUE(writeFile(target, "other"));
    hold.release();

    ASSERT_TRUE(waitFor([&] { return out.finishedCount > 0; }, 20000));
    EXPECT_FALSE(out.isCopied);
    // This text, unlike the "File exists: " of the test above, shows that the refusal came at the
    // final rename and not at an earlier check.
    EXPECT_TRUE(out.errorText.startsWith(QStringLiteral("Cannot rename into place: ") + target))
        << out.errorText.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("other"));
    EXPECT_EQ(filesUnder(dir.filePath("store")), QStringList{QStringLiteral("file")});
}
