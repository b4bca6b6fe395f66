/*
 * Checks the SHA-1 digests, error texts, progress reports and cancelling of FileHashCalculator on
 * files in a temporary directory. Tests that go through the calculator collect its signals in
 * local variables and wait for them; one test puts a FileHashCalculatorTask on the global thread
 * pool itself to time its reports. Sparse files keep the hash busy for long without filling the
 * disk. The handlers write to locals of the test, so a calculator or task must be done, or
 * deleted, before those go out of scope.
 */
#include "FileHashCalculator.h"
#include "FileHashCalculatorTask.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <gtest/gtest.h>

using test_support::LogCapture;
using test_support::TempDir;
using test_support::waitFor;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// finished is what the tests wait on, while finishedCount shows whether the report came more than
// once. The progress pairs hold the bytes done and the total.
struct Outcome
{
    bool finished = false;
    int finishedCount = 0;
    QByteArray digest;
    QString errorText;
    QList<QPair<qint64, qint64>> progress;
};

// Starts a calculator for the path and records what it reports.
QPointer<FileHashCalculator> startCalculator(const QString& path, Outcome* out)
{
    // Both connections are made before the start, so no report can be missed. The handlers keep
    // the plain pointer out, which has to stay valid until the calculator is gone.
    auto* calculator = new FileHashCalculator(path, nullptr);
    QObject::connect(calculator, &FileHashCalculator::progress,
                     [out](qint64 done, qint64 total) { out->progress.append({done, total}); });
    QObject::connect(calculator, &FileHashCalculator::finished,
                     [out](const QByteArray& digest, const QString& errorText) {
                         out->finished = true;
                         ++out->finishedCount;
                         out->digest = digest;
                         out->errorText = errorText;
                     });
    calculator->startAndDeleteWhenFinished();
    return calculator;
}

// Fills whole 32-bit words, so the size must be a multiple of 4 or the last bytes stay
// uninitialized. 10 MiB + 4 gives 2621441 words. The fixed seed makes the content the same in
// every run.
QByteArray pseudoRandomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file of that size that takes no disk space: reading it is fast, hashing it is not.
bool writeSparseFile(const QString& path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

}  // namespace

// Compares the digest built up block by block with a known value, or with the digest Qt computes
// from the whole content in one call. The sizes lie at and around the block boundaries, where a
// lost or repeated block would show.
TEST(FileHashCalculatorTest, DigestsOfFilesUpToSeveralBlocks)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        QByteArray content;
        QByteArray expectedHex;  // empty: the reference digest of the content
    };
    const Case cases[] = {
        {"empty", QByteArray(), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", QByteArray("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // Two whole blocks and a half one: 10, 10 and 5 MiB.
        {"25MiB", pseudoRandomBytes(25 * MiB, 7), QByteArray()},
        // Ends exactly on a block boundary.
        {"20MiB", pseudoRandomBytes(20 * MiB, 8), QByteArray()},
        {"block-plus-one", pseudoRandomBytes(10 * MiB + 4, 9), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.content));
        const QByteArray expected = c.expectedHex.isEmpty()
            ? QCryptographicHash::hash(c.content, QCryptographicHash::Sha1)
            : QByteArray::fromHex(c.expectedHex);

        Outcome out;
        QPointer<FileHashCalculator> calculator = startCalculator(path, &out);
        ASSERT_TRUE(waitFor([&] { return out.finished; }, 20000));
        // The digest is reported as 20 raw bytes, not as hex text, which is why the known values
        // go through fromHex.
        EXPECT_EQ(out.digest.size(), 20);
        EXPECT_EQ(out.digest, expected);
        EXPECT_TRUE(out.errorText.isNull());
        // The calculator deletes itself after reporting.
        EXPECT_TRUE(waitFor([&] { return calculator.isNull(); }, 5000));
        EXPECT_EQ(out.finishedCount, 1);
    }
}

TEST(FileHashCalculatorTest, UnreadablePathsGiveAnEmptyDigestAndTheError)
{
    TempDir dir;
    const QString missing = dir.filePath("missing.bin");
    // Opening the same missing path here yields the system's own error text, so the expected
    // message is not tied to one wording.
    QFile probe(missing);
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly));

    Outcome out;
    startCalculator(missing, &out);
    ASSERT_TRUE(waitFor([&] { return out.finished; }));
    EXPECT_TRUE(out.digest.isEmpty());
    EXPECT_EQ(out.errorText, QStringLiteral("Cannot open file: ") + missing + QStringLiteral("; ")
                                 + probe.errorString());
    EXPECT_TRUE(out.progress.isEmpty());
}

TEST(FileHashCalculatorTest, SecondStartLogsAndStartsNoSecondTask)
{
    TempDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(writeFile(path, "abc"));

    // Task ids are handed out in sequence, so the ids around the calls count the tasks made.
    const qint64 before = FileHashCalculatorTask(path).smartRunnableId();
    Outcome out;
    // Capturing starts before the two calls below, since the second one logs its message at once.
    LogCapture log;
    auto* calculator = new FileHashCalculator(path, nullptr);
    QObject::connect(calculator, &FileHashCalculator::finished,
                     [&out](const QByteArray& digest, const QString&) {
                         out.finished = true;
                         ++out.finishedCount;
                         out.digest = digest;
                     });
    calculator->startAndDeleteWhenFinished();
    calculator->startAndDeleteWhenFinished();
    const qint64 after = FileHashCalculatorTask(path).smartRunnableId();

    // With before at 5, the one task started takes 6 and the probe after it 7, hence before + 2; a
    // second task would make it 8. This holds only while nothing else in the process creates
    // tasks.
    EXPECT_EQ(after, before + 2);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral(
                  "This method can only be called once for a single instance of FileHashCalculator.")});
    // The refused second call must not disturb the first: its digest still arrives.
    ASSERT_TRUE(waitFor([&] { return out.finished; }));
    EXPECT_EQ(out.digest.toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

// Drives the task itself, with direct connections, so that the time of each report is taken on
// the pool thread where it is emitted.
TEST(FileHashCalculatorTest, ProgressComesAtMostEveryHalfSecondInWholeBlocks)
{
    TempDir dir;
    const QString path = dir.filePath("big.bin");
    // Large enough to keep the hash busy for well over a second.
    const qint64 size = 3000 * MiB;
    ASSERT_TRUE(writeSparseFile(path, size));

    // The handlers run on the pool thread because of the direct connections, so the mutex guards
    // what they share with the test thread.
    QMutex mutex;
    QList<qint64> times;
    QList<QPair<qint64, qint64>> reports;
    bool finished = false;
    QByteArray digest;
    QElapsedTimer clock;

    auto* task = new FileHashCalculatorTask(path);
    // Read before the start and captured by value, because the pool may delete the task once it
    // has run; the interruption is then requested by id, without touching the task.
    const qint64 id = task->smartRunnableId();
    QObject::connect(task, &FileHashCalculatorTask::progress, task,
                     [&](qint64 done, qint64 total) {
                         QMutexLocker lock(&mutex);
                         times.append(clock.elapsed());
                         reports.append({done, total});
                         // Two reports show the spacing; stop there to keep the test short.
                         if (reports.size() == 2)
                             SmartRunnable::requestInterruption(id);
                     },
                     Qt::DirectConnection);
    QObject::connect(task, &FileHashCalculatorTask::finished, task,
                     [&](const QByteArray& d, const QString&) {
                         QMutexLocker lock(&mutex);
                         finished = true;
                         digest = d;
                     },
                     Qt::DirectConnection);
    // Started before the task, so the first time includes the task's whole first interval and
    // cannot come out shorter than it.
    clock.start();
    QThreadPool::globalInstance()->start(task);
    // Direct connections need no event loop, so blocking here does not hold back the reports.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));

    QMutexLocker lock(&mutex);
    // Has to end the test on failure, as the checks below read the entries at 0 and 1.
    ASSERT_EQ(reports.size(), 2) << "the whole file was hashed before two reports";
    // An interrupted task ends without reporting a digest.
    EXPECT_FALSE(finished);
    EXPECT_GE(times.at(0), FileHashCalculatorTask::ProgressIntervalMs);
    EXPECT_GE(times.at(1) - times.at(0), FileHashCalculatorTask::ProgressIntervalMs);
    for (const auto& r : reports) {
        EXPECT_EQ(r.second, size);
        EXPECT_EQ(r.first % FileHashCalculatorTask::ReadBlockSize, 0);
        // A report counts whole blocks only and comes before the end of the file. As the file may
        // itself be a whole number of blocks, the next check is needed to rule out a report at the
        // very end.
        EXPECT_LT(r.first, size);
    }
    EXPECT_LT(reports.at(0).first, reports.at(1).first);
}

TEST(FileHashCalculatorTest, CalculatorRelaysProgressOfALargeFile)
{
    TempDir dir;
    const QString path = dir.filePath("big.bin");
    ASSERT_TRUE(writeSparseFile(path, 3000 * MiB));

    Outcome out;
    QPointer<FileHashCalculator> calculator = startCalculator(path, &out);
    ASSERT_TRUE(waitFor([&] { return !out.progress.isEmpty(); }, 20000));
    EXPECT_EQ(out.progress.first().second, 3000 * MiB);
    EXPECT_GT(out.progress.first().first, 0);
    // One report is enough, so deleting the calculator cancels the rest. Waiting for the pool
    // keeps the task from still reading the file when the temporary directory is removed.
    delete calculator.data();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
}

// Deleting the calculator must interrupt its task, not just cut the signals: with 64 GiB left to
// hash, the pool can only become idle within 5 seconds if the task stops early.
TEST(FileHashCalculatorTest, DeletingTheCalculatorStopsTheTaskWithoutFinished)
{
    TempDir dir;
    const QString path = dir.filePath("huge.bin");
    // Hashing all of it would take far longer than the wait below allows.
    ASSERT_TRUE(writeSparseFile(path, 64 * 1024 * MiB));

    bool finished = false;
    auto* calculator = new FileHashCalculator(path, nullptr);
    QObject::connect(calculator, &FileHashCalculator::finished, [&] { finished = true; });
    calculator->startAndDeleteWhenFinished();
    // Let the task get going before it is cancelled.
    test_support::processEventsFor(100);
    delete calculator;

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_LT(clock.elapsed(), 5000);
    // Gives a report that is still queued the chance to arrive before the flag is read.
    test_support::processEventsFor(50);
    EXPECT_FALSE(finished);
}
