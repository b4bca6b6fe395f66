/*
 * Checks a bounded store of account and address pairs: how long a pair stays known, which one is
 * dropped when the store is full, and how the pairs survive in a file. Time comes from a clock the
 * tests move by hand, so days pass without waiting. Stores made one after the other share one
 * path, which lets a later one load what an earlier one saved.
 */
#include "KnownLoginSources.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QFile>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// The owner's, group's and others' bits; Qt's "user" bits repeat those that apply to this process.
const QFile::Permissions ModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                    | QFile::ExeOther;

constexpr qint64 Hour = 60 * 60 * 1000;
// Milliseconds in 64 bits: 30 days are 2,592,000,000, more than a 32-bit int can hold.
constexpr qint64 Day = 24 * Hour;

class KnownLoginSourcesTest : public ::testing::Test
{
protected:
    // The clock reads the test's time at each call, so moving m_nowMs ages the pairs of each store
    // made here. It refers to the test object, which therefore has to outlive the store.
    std::unique_ptr<KnownLoginSources> make(int maxPairs = KnownLoginSources::DefaultMaxPairs)
    {
        auto sources = std::make_unique<KnownLoginSources>(maxPairs);
        sources->setClock([this] { return m_nowMs; });
        return sources;
    }

    QString path() const { return m_dir.filePath(QStringLiteral("known_login_sources")); }

    qint64 m_nowMs = 1700000000000;
    test_support::TempDir m_dir;
};

}  // namespace

// A pair is known for 30 days after its last use; the least recently used goes first beyond the bound.
TEST_F(KnownLoginSourcesTest, PairsAreKnownForThirtyDaysAfterTheirLastUseAndTheLeastRecentlyUsedGoFirst)
{
    const auto sources = make(3);
    EXPECT_FALSE(sources->isChanged());
    sources->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    EXPECT_TRUE(sources->isChanged());
    EXPECT_TRUE(sources->contains(QStringLiteral("alice"), QStringLiteral("192.0.2.1")));
    EXPECT_FALSE(sources->contains(QStringLiteral("alice"), QStringLiteral("192.0.2.2")));
    EXPECT_FALSE(sources->contains(QStringLiteral("bob"), QStringLiteral("192.0.2.1")));

    // A use within the hour is not worth a write; one later is.
    ASSERT_TRUE(sources->save(path()));
    // The hour counts from the first use. If the use at one hour less 1 ms had restarted it, the
    // next one, 1 ms later, would not be reported as a change either.
    m_nowMs += Hour - 1;
    sources->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    EXPECT_FALSE(sources->isChanged());
    m_nowMs += 1;
    sources->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    EXPECT_TRUE(sources->isChanged());

    m_nowMs += Day;
    sources->add(QStringLiteral("bob"), QStringLiteral("192.0.2.1"));
    sources->add(QStringLiteral("carol"), QStringLiteral("192.0.2.1"));
    // alice is used again: bob is the least recently used when a fourth comes.
    sources->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    // The uses were bob, carol, alice in this order, so with room for three pairs, dave takes
    // bob's place.
    sources->add(QStringLiteral("dave"), QStringLiteral("192.0.2.1"));
    EXPECT_EQ(sources->size(), 3);
    EXPECT_FALSE(sources->contains(QStringLiteral("bob"), QStringLiteral("192.0.2.1")));
    for (const char* name : {"alice", "carol", "dave"})
        EXPECT_TRUE(sources->contains(QString::fromLatin1(name), QStringLiteral("192.0.2.1"))) << name;

    // Known 1 ms before the 30 days are over and unknown exactly at their end. Asking in between
    // must not count as a use, or the pair would still be known 1 ms later.
    m_nowMs += 30 * Day - 1;
    EXPECT_TRUE(sources->contains(QStringLiteral("dave"), QStringLiteral("192.0.2.1")));
    m_nowMs += 1;
    EXPECT_FALSE(sources->contains(QStringLiteral("dave"), QStringLiteral("192.0.2.1")));
}

// The file keeps the pairs across starts, the owner's only, naming neither accounts nor addresses.
TEST_F(KnownLoginSourcesTest, TheFileKeepsThePairsAcrossStarts)
{
    const auto first = make();
    first->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    m_nowMs += 29 * Day;
    first->add(QStringLiteral("bob"), QStringLiteral("2001:db8::7"));
    ASSERT_TRUE(first->save(path()));
    EXPECT_FALSE(first->isChanged());
    EXPECT_EQ(QFile::permissions(path()) & ModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    for (const char* text : {"alice", "bob", "192.0.2.1", "2001:db8::7"})
        EXPECT_FALSE(bytes.contains(text)) << text;

    const auto second = make();
    ASSERT_TRUE(second->load(path()));
    EXPECT_TRUE(second->contains(QStringLiteral("alice"), QStringLiteral("192.0.2.1")));
    EXPECT_TRUE(second->contains(QStringLiteral("bob"), QStringLiteral("2001:db8::7")));
    // Both the name and the address are in the store, but from different pairs, so only the
    // combination counts.
    EXPECT_FALSE(second->contains(QStringLiteral("alice"), QStringLiteral("2001:db8::7")));
    // Read two days later, alice's pair has aged out.
    m_nowMs += 2 * Day;
    // For alice 29 + 2 = 31 days have passed, for bob only 2, so one pair is left.
    const auto third = make();
    ASSERT_TRUE(third->load(path()));
    EXPECT_EQ(third->size(), 1);

    // The latest save is what stays, whichever write ends last.
    third->add(QStringLiteral("carol"), QStringLiteral("192.0.2.3"));
    // This write holds bob and carol, the next one also dave. Waiting for the thread pool makes
    // sure the background write has ended before the file is read, so an older state written late
    // would be noticed.
    third->saveInBackground(path());
    third->add(QStringLiteral("dave"), QStringLiteral("192.0.2.4"));
    ASSERT_TRUE(third->save(path()));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    const auto fourth = make();
    ASSERT_TRUE(fourth->load(path()));
    EXPECT_TRUE(fourth->contains(QStringLiteral("dave"), QStringLiteral("192.0.2.4")));
    EXPECT_EQ(fourth->size(), 3);
}

TEST_F(KnownLoginSourcesTest, AMissingFileGivesNoneAndADamagedOneNoneWithAWarning)
{
    const auto saved = make();
    saved->add(QStringLiteral("alice"), QStringLiteral("192.0.2.1"));
    ASSERT_TRUE(saved->save(path()));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();

    // No file is the normal state at a first start, so loading succeeds with nothing in it.
    EXPECT_TRUE(make()->load(m_dir.filePath(QStringLiteral("none"))));
    // Each damaged file is derived from a good one. The last two keep its length and replace only
    // the first four bytes or the byte at index 7, so a check of the size alone would not reject
    // them.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 1)},
        {"one byte more", good + 'x'},
        {"another magic", QByteArray("XKLS") + good.mid(4)},
        {"another version", good.left(7) + char(2) + good.mid(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        test_support::LogCapture log;
        const auto sources = make();
        // A pair is added before the load to show that a failed load also empties the store
        // instead of keeping what it held.
        sources->add(QStringLiteral("bob"), QStringLiteral("192.0.2.2"));
        EXPECT_FALSE(sources->load(path()));
        EXPECT_EQ(sources->size(), 0);
        // The capture is new for each case, so the exact list also proves that a damaged file
        // gives a single warning.
        EXPECT_EQ(log.messages(QtWarningMsg),
                  QStringList{QStringLiteral("The known login sources in \"%1\" cannot be read; starting without them")
                                  .arg(path())});
    }
}
