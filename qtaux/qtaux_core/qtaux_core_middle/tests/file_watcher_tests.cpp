/*
 * Drives a polling file watcher through real changes to a file and compares the signals of one
 * poll at a time. WatchLog records the signals and listens to the watcher's own timer, so a test
 * first changes the file and then waits in nextPoll() for the next timeout. Modification times are
 * set explicitly, which keeps the results independent of how fast the steps run.
 */
#include "FileWatcher.h"
#include "GreenTimer.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using test_support::TempDir;
using test_support::waitFor;

namespace {

// Records the watcher's signals by name and counts its polls; a poll's signals are emitted
// before the poll is counted.
class WatchLog : public QObject
{
public:
    explicit WatchLog(FileWatcher* watcher)
    {
        connect(watcher, &FileWatcher::fileCreated, this, [this] { m_signals.append("created"); });
        connect(watcher, &FileWatcher::fileDeleted, this, [this] { m_signals.append("deleted"); });
        connect(watcher, &FileWatcher::fileTouched, this, [this] { m_signals.append("touched"); });
        connect(watcher, &FileWatcher::fileEitherCreatedOrDeletedOrTouched, this, [this] { m_signals.append("either"); });
        m_pollTimer = watcher->findChild<GreenTimer*>();
        // Qt calls slots in the order they were connected, so slots connected to the timer while
        // the watcher was constructed run before this count rises.
        connect(m_pollTimer, &GreenTimer::timeout, this, [this] { ++m_polls; });
    }

    GreenTimer* pollTimer() const { return m_pollTimer; }
    // The signals of the next poll, and of none after it.
    QStringList nextPoll()
    {
        const int target = m_polls + 1;
        m_signals.clear();
        // On a timeout the marker text matches none of the expected lists, so a missing poll
        // cannot pass for a quiet one.
        if (!waitFor([&] { return m_polls >= target; }))
            return {"no poll"};
        return m_signals;
    }

private:
    GreenTimer* m_pollTimer = nullptr;
    int m_polls = 0;
    QStringList m_signals;
};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

const QStringList kNothing;
// The specific signal comes before the combined one, and the comparison is sensitive to that
// order.
const QStringList kCreated{"created", "either"};
const QStringList kDeleted{"deleted", "either"};
const QStringList kTouched{"touched", "either"};

}  // namespace

TEST(FileWatcherTest, ReportsCreationChangesAndDeletionOfAMissingFile)
{
    TempDir dir;
    const QString path = dir.filePath("cert.pem");
    const qint64 constructed = QDateTime::currentMSecsSinceEpoch();
    FileWatcher watcher(path);
    WatchLog log(&watcher);
    EXPECT_FALSE(watcher.isFileExist());
    // The first poll stays where the default interval put it.
    watcher.setCheckIntervalInMillis(50);
    EXPECT_EQ(log.nextPoll(), kNothing);
    // The default is 1000 ms; 25 ms are allowed for a timer that fires slightly early. A first
    // poll moved up to the new 50 ms interval would fail here.
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - constructed, 975);

    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-3600);
    struct Step
    {
        const char* name;
        std::function<bool()> action;
        QStringList expected;
    };
    // The steps depend on their order, as each starts from the state the one before left behind.
    // The modification time decides: new content with the old time is silent, while a move of 1
    // ms, or back in time, counts as a touch. A directory at the path counts as no file.
    const QList<Step> steps = {
        {"created", [&] { return writeFile(path, "one") && setModified(path, base); }, kCreated},
        {"quiet poll", [] { return true; }, kNothing},
        {"content changed without a new time", [&] { return writeFile(path, "two") && setModified(path, base); }, kNothing},
        {"touched later", [&] { return setModified(path, base.addSecs(60)); }, kTouched},
        {"touched earlier", [&] { return setModified(path, base.addSecs(-60)); }, kTouched},
        {"touched by a millisecond", [&] { return setModified(path, base.addSecs(-60).addMSecs(1)); }, kTouched},
        {"replaced between polls", [&] { return QFile::remove(path) && writeFile(path, "3") && setModified(path, base); }, kTouched},
        {"deleted", [&] { return QFile::remove(path); }, kDeleted},
        {"quiet after deletion", [] { return true; }, kNothing},
        {"directory at the path", [&] { return QDir().mkdir(path); }, kNothing},
        {"directory replaced by a file", [&] { return QDir().rmdir(path) && writeFile(path, ""); }, kCreated},
        {"file replaced by a directory", [&] { return QFile::remove(path) && QDir().mkdir(path); }, kDeleted},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.action());
        // The action is complete before the wait begins, so removing and rewriting a file shows up
        // as one touch, not as a deletion and a creation.
        EXPECT_EQ(log.nextPoll(), step.expected);
    }
    // The path exists at this point, but as a directory.
    EXPECT_FALSE(watcher.isFileExist());
}

TEST(FileWatcherTest, AnExistingFileIsRecordedSilently)
{
    TempDir dir;
    const QString path = dir.filePath("key.pem");
    ASSERT_TRUE(writeFile(path, "key"));
    FileWatcher watcher(path);
    WatchLog log(&watcher);
    EXPECT_EQ(log.pollTimer()->interval(), 1000);
    EXPECT_FALSE(log.pollTimer()->isSingleShot());
    EXPECT_TRUE(log.pollTimer()->isActive());
    EXPECT_TRUE(watcher.isFileExist());
    watcher.setCheckIntervalInMillis(50);
    EXPECT_EQ(log.nextPoll(), kNothing);
    // The state at construction counts: the time it had then is the one compared against.
    ASSERT_TRUE(setModified(path, QDateTime::currentDateTimeUtc().addDays(-2)));
    // Looks fresh, before any poll has seen the change.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(watcher.isFileExist());
    // The new time and the removal both fell before this poll, and only the deletion is reported.
    EXPECT_EQ(log.nextPoll(), kDeleted);
}
