/*
 * Checks the disk usage scanner on its own, then the worker threads that rescan a path and hand
 * the results to monitors. The scanner tests build small trees of known size and call the scan
 * directly. The sampler tests create monitors, let the event loop run until samples arrive, and
 * look up workers among the children of the application object. Those children are shared by the
 * whole process, so a test that counts workers first drops its monitors and then waits until none
 * is left.
 */
#include "DiskUseInfoMonitor.h"
#include "DiskUseInfoWorker.h"
#include "DiskUseScanner.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using system_info_kit_impl::DiskUseInfoWorker;
using system_info_kit_impl::DiskUseScanner;
using test_support::LogCapture;
using test_support::TempDir;
using test_support::waitFor;

namespace {

// Creates missing parent folders first, so a nested name such as sub/deeper/c.txt needs one call.
// True only when the write took all the bytes; the file is closed when f goes out of scope.
bool writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'x')) == size;
}

// Lists stopped workers too: one that awaits deletion is still a child of the application object
// and counts here.
QList<DiskUseInfoWorker*> workers()
{
    return QCoreApplication::instance()->findChildren<DiskUseInfoWorker*>(
        QStringLiteral("DiskUseInfoWorker"), Qt::FindDirectChildrenOnly);
}

// A stopped worker and its replacement can exist for the same path at once, so only a running one
// is returned; null when there is none.
DiskUseInfoWorker* workerOf(const QString& path)
{
    for (DiskUseInfoWorker* w : workers()) {
        if (w->path() == path && w->isRunning())
            return w;
    }
    return nullptr;
}

// The callback set up by watch() keeps a pointer to this, so it must be declared before its
// monitor and outlive it.
struct Received
{
    QList<DiskUseInfo> samples;
    bool allOnMainThread = true;
};

std::unique_ptr<DiskUseInfoMonitor> watch(const QString& path, Received* received)
{
    std::unique_ptr<DiskUseInfoMonitor> monitor(DiskUseInfoMonitor::createInstance(path, nullptr));
    DiskUseInfoMonitor* m = monitor.get();
    // No context object is given, so the lambda runs in whichever thread emits the signal; with
    // one, Qt could move the call and the thread check would prove nothing. The monitor is the
    // sender, so the connection ends with it and m cannot dangle.
    QObject::connect(m, &DiskUseInfoMonitor::changed, [m, received] {
        received->samples.append(m->info());
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            received->allOnMainThread = false;
    });
    return monitor;
}

bool neverStop()
{
    return false;
}

// 10 + 20 + 30 bytes in ordinary files; everything else must not count.
void makeTree(const TempDir& dir, const TempDir& outside)
{
    ASSERT_TRUE(writeFile(dir.filePath("a.txt"), 10));
    ASSERT_TRUE(writeFile(dir.filePath("sub/b.txt"), 20));
    ASSERT_TRUE(writeFile(dir.filePath("sub/deeper/c.txt"), 30));
    // The excluded files have sizes of their own, so a wrong total tells which one slipped in:
    // 1060 would mean .hidden was counted. The file in .hiddendir has an ordinary name and is left
    // out because of its folder.
    ASSERT_TRUE(writeFile(dir.filePath(".hidden"), 1000));
    ASSERT_TRUE(writeFile(dir.filePath("sub/.hidden-too"), 500));
    ASSERT_TRUE(writeFile(dir.filePath(".hiddendir/d.txt"), 2000));
    ASSERT_TRUE(writeFile(outside.filePath("e.txt"), 4000));
    // Following this link would count a.txt twice and give 70; following the next one would leave
    // the tree and add 4000.
    ASSERT_TRUE(QFile::link(dir.filePath("a.txt"), dir.filePath("link-to-file")));
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("link-to-dir")));
}

}  // namespace

TEST(DiskUseScannerTest, CountsOrdinaryFilesOnly)
{
    TempDir dir;
    TempDir outside;
    makeTree(dir, outside);

    DiskUseInfo tree;
    ASSERT_TRUE(DiskUseScanner::scan(dir.path(), neverStop, &tree));
    EXPECT_FALSE(tree.isNull());
    EXPECT_EQ(tree.path(), dir.path());
    EXPECT_EQ(tree.usedBytes(), 60);
    EXPECT_GT(tree.totalBytes(), 0);
    EXPECT_GT(tree.freeBytes(), 0);
    EXPECT_LE(tree.freeBytes(), tree.totalBytes());

    // A path that names a file gives that file's size, while the totals still describe the volume
    // and so equal those of the tree.
    DiskUseInfo file;
    ASSERT_TRUE(DiskUseScanner::scan(dir.filePath("sub/b.txt"), neverStop, &file));
    EXPECT_EQ(file.usedBytes(), 20);
    EXPECT_EQ(file.totalBytes(), tree.totalBytes());

    // Starts out filled, to prove that the scan overwrites it. A missing path is a completed scan
    // with a null result, not a failed one.
    DiskUseInfo missing(QStringLiteral("x"), 1, 1, 1);
    ASSERT_TRUE(DiskUseScanner::scan(dir.filePath("missing"), neverStop, &missing));
    EXPECT_TRUE(missing.isNull());
    EXPECT_TRUE(missing.path().isEmpty());
    EXPECT_EQ(missing.totalBytes() + missing.freeBytes() + missing.usedBytes(), 0);
}

TEST(DiskUseScannerTest, GivesUpInsideTheWalkWhenAskedToStop)
{
    TempDir dir;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("f%1").arg(i)), 1));
    // The callback asks to stop on its third call. The count staying at 3 shows that the scan left
    // at once, without asking again, though 20 files were there to walk.
    int asked = 0;
    DiskUseInfo out(QStringLiteral("untouched"), 1, 2, 3);
    EXPECT_FALSE(DiskUseScanner::scan(dir.path(), [&] { return ++asked == 3; }, &out));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(out.path(), QStringLiteral("untouched"));
    EXPECT_EQ(out.usedBytes(), 3);
}

TEST(DiskSamplerTest, MonitorsOfOnePathShareAWorkerAndSamplesReachTheMainThread)
{
    TempDir dir;
    TempDir outside;
    makeTree(dir, outside);
    TempDir other;
    ASSERT_TRUE(writeFile(other.filePath("one.bin"), 7));

    Received a;
    Received b;
    Received c;
    auto first = watch(dir.path(), &a);
    EXPECT_TRUE(first->info().isNull());
    auto second = watch(dir.path(), &b);
    auto third = watch(other.filePath("one.bin"), &c);

    // Three monitors on two paths make two workers.
    EXPECT_EQ(workers().size(), 2);
    DiskUseInfoWorker* shared = workerOf(dir.path());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->priority(), QThread::LowestPriority);
    ASSERT_NE(workerOf(other.filePath("one.bin")), nullptr);
    EXPECT_NE(workerOf(other.filePath("one.bin")), shared);

    ASSERT_TRUE(waitFor([&] {
        return !a.samples.isEmpty() && !b.samples.isEmpty() && !c.samples.isEmpty();
    }, 3000));
    EXPECT_EQ(a.samples.first().usedBytes(), 60);
    EXPECT_EQ(b.samples.first().usedBytes(), 60);
    EXPECT_EQ(c.samples.first().usedBytes(), 7);
    EXPECT_EQ(c.samples.first().path(), other.filePath("one.bin"));
    EXPECT_TRUE(a.allOnMainThread && b.allOnMainThread && c.allOnMainThread);

    // Every second the tree is walked again.
    ASSERT_TRUE(writeFile(dir.filePath("sub/new.txt"), 5));
    // 60 bytes from the tree plus the 5 just written.
    ASSERT_TRUE(waitFor([&] { return first->info().usedBytes() == 65; }, 3000));

    first.reset();
    // Gives a check scheduled by the destroyed monitor time to run; the worker must survive it,
    // because the second monitor still listens.
    test_support::processEventsFor(50);
    EXPECT_EQ(workerOf(dir.path()), shared);
    second.reset();
    third.reset();
    EXPECT_TRUE(waitFor([] { return workers().isEmpty(); }, 3000));
}

TEST(DiskSamplerTest, LastMonitorGoneStopsPromptlyAndALaterMonitorGetsANewWorker)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("f.bin"), 3));

    Received a;
    auto monitor = watch(dir.path(), &a);
    ASSERT_TRUE(waitFor([&] { return !a.samples.isEmpty(); }, 3000));
    // Turns null by itself when the worker is deleted, which the end of the test waits for.
    QPointer<DiskUseInfoWorker> old = workerOf(dir.path());
    ASSERT_FALSE(old.isNull());

    LogCapture log;
    monitor.reset();
    // Run the check the destroyed monitor scheduled right away, before any deferred deletion.
    QElapsedTimer clock;
    clock.start();
    // Called directly, so that no event loop pass comes between: the old worker is then stopped
    // but not yet deleted when the next monitor looks for one.
    old->updateState();
    EXPECT_FALSE(old->isRunning());
    // The limit lies below the one-second pause between walks, so the stop has to cut that pause
    // short.
    EXPECT_LT(clock.elapsed(), 900);
    EXPECT_FALSE(log.contains(QStringLiteral("Terminating")));

    // The stopped worker awaits deletion; the new monitor must not get it.
    Received b;
    auto again = watch(dir.path(), &b);
    DiskUseInfoWorker* fresh = workerOf(dir.path());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.data());
    ASSERT_TRUE(waitFor([&] { return !b.samples.isEmpty(); }, 3000));
    EXPECT_EQ(b.samples.first().usedBytes(), 3);
    EXPECT_TRUE(waitFor([&] { return old.isNull(); }, 3000));
    EXPECT_TRUE(fresh->isRunning());

    again.reset();
    EXPECT_TRUE(waitFor([] { return workers().isEmpty(); }, 3000));
}

TEST(DiskSamplerTest, MissingPathGivesNullSamples)
{
    TempDir dir;
    Received a;
    auto monitor = watch(dir.filePath("not-there"), &a);
    ASSERT_TRUE(waitFor([&] { return !a.samples.isEmpty(); }, 3000));
    // A null result is still announced, so a listener learns that the path is missing.
    EXPECT_TRUE(a.samples.first().isNull());
    EXPECT_EQ(a.samples.first().usedBytes(), 0);
    // Asked of the monitor, since a null sample carries an empty path.
    EXPECT_EQ(monitor->path(), dir.filePath("not-there"));
}
