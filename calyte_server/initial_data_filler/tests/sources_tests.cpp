/*
 * Tests the parts that supply the fill with data, without a server: configuration, user templates,
 * text lines, room names, the random choice of rooms, parents and flags, progress figures and
 * built-in pictures. File-based sources read small trees written to temporary directories. Tests
 * of random behaviour mostly use a fixture that seeds the shared generator of Util, so their
 * counts repeat from run to run and can be held to narrow bounds.
 */
#include "EndlessTextFilesIterator.h"
#include "LogCapture.h"
#include "PrivateRoomPopulator.h"
#include "PublicRoomPopulator.h"
#include "Resources.h"
#include "RoomIdRandomizer.h"
#include "Stats.h"
#include "TestDataFillerConfig.h"
#include "TestUtil.h"
#include "TextSource.h"
#include "TopLevelTextMessageIds.h"
#include "UserTemplateList.h"
#include "UserToRoomRelationTuner.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QResource>
#include <QSet>
#include <gtest/gtest.h>

using namespace initial_data_filler_impl;
using test_support::LogCapture;
using test_support::TempDir;

namespace {

// Creates missing parent directories, so tests can write nested paths directly. A failed ASSERT
// leaves just this helper, which has to return void for it; the calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Seeding before each test makes its random sequence independent of which tests ran earlier.
class SeededTestDataTest : public ::testing::Test
{
protected:
    void SetUp() override { Util::seedRandomGenerator(1234); }
};

// Unusable values do not make loading fail: ok stays true and the field keeps its empty or zero
// value. That holds for a top-level array, a string where a list is expected, the fraction 10.5,
// the number in quotes and 4294967296, which does not fit into 32 bits. Negative counts are passed
// on unchanged.
TEST(TestDataFillerConfigTest, ValuesOfTheFile)
{
    TempDir dir;
    // Made absolute, because the configuration returns its directories as absolute paths.
    const QString base = QFileInfo(dir.path()).absoluteFilePath();
    const struct
    {
        const char* name;
        QByteArray json;
        QStringList charactersDirs;
        QStringList textsDirs;
        qint32 users;
        qint32 publicRooms;
    } cases[] = {
        {"empty object", "{}", {}, {}, 0, 0},
        {"top-level array", "[1, 2]", {}, {}, 0, 0},
        {"dirs as one string, counts 10.5 and \"10\"",
         R"({"texts_dirs": "texts", "total_number_of_users": 10.5, "total_number_of_public_rooms": "10"})", {}, {},
         0, 0},
        {"relative, absolute and non-string entries",
         R"({"characters_dirs": ["pics", "/srv/pictures", 5], "total_number_of_users": -3,
             "total_number_of_public_rooms": 7})",
         {base + "/pics", base + "//srv/pictures", base + "/"}, {}, -3, 7},
        {"count beyond 32 bits", R"({"total_number_of_users": 4294967296, "texts_dirs": ["t"]})", {}, {base + "/t"},
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.filePath("config.json"), c.json);
        // A new log for each case, so the line checked at the end comes from this load and not
        // from an earlier one.
        LogCapture log;
        bool ok = false;
        const TestDataFillerConfig config = TestDataFillerConfig::fromJsonConfigFile(dir.filePath("config.json"), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(config.charactersDirs(), c.charactersDirs);
        EXPECT_EQ(config.textsDirs(), c.textsDirs);
        EXPECT_TRUE(config.publicRoomNamesDirs().isEmpty());
        EXPECT_TRUE(config.attachmentsDirs().isEmpty());
        EXPECT_EQ(config.totalNumberOfUsers(), c.users);
        EXPECT_EQ(config.totalNumberOfPublicRooms(), c.publicRooms);
        EXPECT_EQ(config.totalNumberOfTextMessages(), 0);
        // A missing seed stays distinguishable from a seed of 0, unlike the counts, where missing
        // and 0 are the same.
        EXPECT_FALSE(config.randomSeed().has_value());
        EXPECT_TRUE(log.contains(QtDebugMsg, config.toString()));
    }
    EXPECT_EQ(TestDataFillerConfig::toDirs("/etc/filler", QJsonArray{"/srv/pictures"}),
              QStringList{"/etc/filler//srv/pictures"});
}

// Fixes the exact text, as loading writes it to the log. Lists are joined with a comma and a
// space, empty lists leave nothing after the equals sign, and absent counts appear as 0.
TEST(TestDataFillerConfigTest, TextOfTheConfiguration)
{
    TempDir dir;
    writeFile(dir.filePath("c.json"), R"({"texts_dirs": ["a", "b"], "total_number_of_attachments": 4,
                                          "random_seed": 99})");
    const TestDataFillerConfig config = TestDataFillerConfig::fromJsonConfigFile(dir.filePath("c.json"));
    const QString base = QFileInfo(dir.path()).absoluteFilePath();
    EXPECT_EQ(config.toString(),
              "TestDataFillerConfig[m_charactersDirs=, m_publicRoomNamesDirs=, m_textsDirs=" + base + "/a, " + base
                  + "/b, m_attachmentsDirs=, m_totalNumberOfUsers=0, m_minUsersInPublicRoom=0, "
                    "m_maxUsersInPublicRoom=0, m_numberOfPrivateRoomsPerUser=0, m_totalNumberOfPublicRooms=0, "
                    "m_totalNumberOfTextMessages=0, m_totalNumberOfAttachments=4, m_randomSeed=99]");
}

// Files count by the ending ".jpg" in any case, in subdirectories too; ".jpeg" and ".jpg.txt" do
// not. The user name is the lower-case part before the first underscore, and the display name
// turns each underscore into a space, so "Mary__Ann" gives "mary" and "Mary  Ann" with two spaces.
TEST(TestDataSourcesTest, UserTemplatesOfPictureFiles)
{
    TempDir dir;
    for (const char* name : {"Red_Fox.JPG", "red_fox.jpeg", "sub/Mary__Ann.jpg", "notes.jpg.txt"})
        writeFile(dir.filePath(name), "x");
    UserTemplateList templates;
    // Must be gone afterwards: loading replaces the list's contents. The absent directory passed
    // along with the real one is skipped.
    templates.append(UserTemplate("old", "Old", QString()));
    templates.load({dir.path(), dir.filePath("absent")});
    QMap<QString, QString> displayNames;
    for (const UserTemplate& t : templates) {
        EXPECT_FALSE(t.isNull());
        EXPECT_TRUE(QFileInfo(t.picturePath()).isAbsolute());
        // The file name is part of the key, so two pictures leading to the same user name would
        // show up as two entries.
        displayNames.insert(t.userName() + "|" + QFileInfo(t.picturePath()).fileName(), t.displayName());
    }
    EXPECT_EQ(displayNames, (QMap<QString, QString>{{"red|Red_Fox.JPG", "Red Fox"},
                                                    {"mary|Mary__Ann.jpg", "Mary  Ann"}}));
    EXPECT_TRUE(UserTemplate().isNull());
    EXPECT_TRUE(UserTemplate().userPictureData().isEmpty());
}

TEST(TestDataSourcesTest, ShuffleIsAPermutationFixedByItsSeed)
{
    UserTemplateList templates;
    for (int i = 0; i < 20; ++i)
        templates.append(UserTemplate(QString::number(i), QString(), QString()));
    UserTemplateList a = templates;
    UserTemplateList b = templates;
    a.shuffle(42);
    // Adding 2^32 changes the seed but not its low 32 bits, so both lists must come out in the
    // same order.
    b.shuffle(42 + (qint64(1) << 32));  // only the low 32 bits count
    QStringList namesA;
    QStringList namesB;
    for (int i = 0; i < 20; ++i) {
        namesA.append(a[i].userName());
        namesB.append(b[i].userName());
    }
    EXPECT_EQ(namesA, namesB);
    // Unshuffled, the first and last names "0" and "19" would join to "019".
    EXPECT_NE(namesA.first() + namesA.last(), QString("019")) << "moved";
    QStringList sorted = namesA;
    sorted.sort();
    QStringList original;
    for (int i = 0; i < 20; ++i)
        original.append(QString::number(i));
    // Names sort as text, with "10" before "2", so the expected list needs the same sorting before
    // the comparison.
    original.sort();
    EXPECT_EQ(sorted, original);
}

// Lines come out trimmed and blank ones are skipped, and after the last line reading starts again
// at the first. The file ending is matched without regard to case.
TEST(TestDataSourcesTest, TextFilesAndLines)
{
    TempDir dir;
    writeFile(dir.filePath("NOTES.TXT"), "  alpha  \n\n\tbeta\n");
    writeFile(dir.filePath("notes.txt.bak"), "never\n");
    EndlessTextFilesIterator iterator({dir.path()});
    EXPECT_EQ(iterator.textFilePathNames(), QStringList{QFileInfo(dir.filePath("NOTES.TXT")).absoluteFilePath()});
    EXPECT_EQ(iterator.nextTextFilePathName(), iterator.textFilePathNames().first());
    // With a single file the iterator returns that file again and again instead of running out.
    EXPECT_EQ(iterator.nextTextFilePathName(), iterator.textFilePathNames().first());

    TextSource source({dir.path()});
    EXPECT_EQ(source.nextLine(), "alpha");
    EXPECT_EQ(source.nextLine(), "beta");
    EXPECT_EQ(source.nextLine(), "alpha") << "wraps round";

    // Endless reading needs a way out when no file holds a usable line: the search has to stop and
    // give an empty string, on repeated calls as well.
    TempDir blankDir;
    writeFile(blankDir.filePath("a.txt"), "\n   \n\n");
    writeFile(blankDir.filePath("b.txt"), "\t\n");
    TextSource blank({blankDir.path()});
    EXPECT_EQ(blank.nextLine(), QString());
    EXPECT_EQ(blank.nextLine(), QString());

    LogCapture log;
    // Without any file the path is empty, so opening it fails and is logged as an error, and the
    // caller gets an empty line.
    TextSource none({dir.filePath("absent")});
    EXPECT_EQ(none.nextLine(), QString());
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Cannot open file for reading: \"\""));
    EXPECT_EQ(EndlessTextFilesIterator({}).nextTextFilePathName(), QString());
}

// The result 0 means that a message gets no parent. Otherwise the parent comes from the same
// room's recent top-level messages or discussions.
TEST_F(SeededTestDataTest, DiscussionParents)
{
    TopLevelTextMessageIds ids;
    EXPECT_EQ(ids.randomParentTextMessageId(1), 0) << "a room without messages";
    // One more than the 100 ids kept per room: inserting 101 pushes out id 1, which leaves 2 to
    // 101.
    for (qint64 id = 1; id <= 101; ++id)
        ids.insert(1, id);
    EXPECT_EQ(ids.topLevelTextMessageIds(1).size(), 100);
    QSet<qint64> returned;
    // Many draws, because some of them return 0 and an id that should be gone could otherwise stay
    // unnoticed by chance.
    for (int i = 0; i < 5000; ++i) {
        const qint64 parent = ids.randomParentTextMessageId(1);
        if (parent != 0)
            returned.insert(parent);
    }
    EXPECT_FALSE(returned.contains(1)) << "dropped out of the recent top-level messages";
    EXPECT_FALSE(returned.isEmpty());
    // The list of discussion parents is bounded too, at 50, however many draws are made.
    EXPECT_LE(ids.discussionParentIds(1).size(), 50);
    for (const qint64 id : returned)
        EXPECT_TRUE(id >= 2 && id <= 101);
    EXPECT_EQ(ids.randomParentTextMessageId(2), 0) << "another room's messages do not count";
}

// Some rooms are meant to be much busier than others. A uniform choice among 100 rooms would hit
// the first one in 1 % of the draws, about 200 times in 20000; here it takes about 4300, and the
// tolerance allows 3900 to 4700.
TEST_F(SeededTestDataTest, RoomIdsFavourTheFirstOfTheirPermutation)
{
    FlatSet<qint64> roomIds;
    for (qint64 id = 1; id <= 100; ++id)
        roomIds.insert(id);
    const RoomIdRandomizer randomizer(roomIds);
    // The order is random, but turned back into a set the ids must equal the given ones.
    EXPECT_EQ(FlatSet<qint64>(randomizer.roomIds()), roomIds);
    int first = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const qint64 id = randomizer.randomRoomId();
        ASSERT_TRUE(roomIds.contains(id));
        first += id == randomizer.roomIds().first();
    }
    // (1/100)^(1/3) = 21.5 %.
    EXPECT_NEAR(double(first) / kDraws, 0.215, 0.02);
    EXPECT_TRUE(RoomIdRandomizer(FlatSet<qint64>()).isEmpty());
}

// With n users and k rooms per user the graph has n * k / 2 pairs, as a pair serves two users: 100
// * 3 / 2 = 150. It can never exceed n * (n - 1) / 2, so 5 users asking for 10 rooms get 10 pairs
// and 3 users get 3, even with the largest 32-bit k. Fewer than two users, or a k of zero or
// below, give none.
TEST_F(SeededTestDataTest, RelationGraphCounts)
{
    const auto ids = [](qint64 n) {
        FlatSet<qint64> set;
        for (qint64 i = 1; i <= n; ++i)
            set.insert(i * 10);
        return set;
    };
    const struct
    {
        qint64 users;
        qint32 k;
        int pairs;
    } cases[] = {{100, 3, 150}, {5, 10, 10}, {3, 2147483647, 3}, {1, 5, 0}, {0, 5, 0}, {10, 0, 0}, {10, -4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        const QList<PrivateRoomPopulator::UserIdPair> pairs = PrivateRoomPopulator::buildRelationGraph(ids(c.users), c.k);
        EXPECT_EQ(pairs.size(), c.pairs);
        // A set drops repeats, so an equal size proves that no pair occurs twice.
        EXPECT_EQ(QSet<PrivateRoomPopulator::UserIdPair>(pairs.cbegin(), pairs.cend()).size(), c.pairs);
        for (const auto& pair : pairs) {
            // The smaller id comes first. This rules out a user paired with himself and the same
            // two users appearing in both orders.
            EXPECT_LT(pair.first, pair.second);
            EXPECT_TRUE(ids(c.users).contains(pair.first) && ids(c.users).contains(pair.second));
        }
    }
}

// Unlike the text lines for messages, room names are not trimmed: the line of two spaces is kept
// as a name, and just empty lines are dropped. Both kinds of line end work, and the last line
// needs none.
TEST_F(SeededTestDataTest, PublicRoomNames)
{
    TempDir dir;
    writeFile(dir.filePath("names/a.TXT"), "One\r\n\r\n  \nTwo");
    writeFile(dir.filePath("names/b.txt"), "Three\n");
    writeFile(dir.filePath("names/c.csv"), "Never\n");
    EXPECT_EQ(PublicRoomPopulator::readTextLines(dir.filePath("names/a.TXT")), (QStringList{"One", "  ", "Two"}));

    QStringList names = PublicRoomPopulator::createPublicRoomNames({dir.filePath("names")}, 10);
    ASSERT_EQ(names.size(), 10);
    for (const char* name : {"One", "  ", "Two", "Three"})
        EXPECT_TRUE(names.count(name) == 2 || names.count(name) == 3) << name;
    // A negative number sets no limit and gives the 4 names found, while 0 gives none.
    EXPECT_EQ(PublicRoomPopulator::createPublicRoomNames({dir.filePath("names")}, -1).size(), 4);
    EXPECT_EQ(PublicRoomPopulator::createPublicRoomNames({dir.filePath("names")}, 0).size(), 0);

    LogCapture log;
    EXPECT_TRUE(PublicRoomPopulator::createPublicRoomNames({dir.filePath("absent")}, 7).isEmpty());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"No public room names found: no public room is created"});
}

// Shuffling works on a copy and leaves the argument as it was.
TEST_F(SeededTestDataTest, ShuffledKeepsTheGivenList)
{
    const QStringList list{"a", "b", "c", "d", "e", "f"};
    const QStringList result = Util::shuffled(list);
    EXPECT_EQ(list, (QStringList{"a", "b", "c", "d", "e", "f"}));
    QStringList sorted = result;
    sorted.sort();
    EXPECT_EQ(sorted, list);
    // Puts the generator back to its state after SetUp(). The first shuffle was the first use
    // after seeding, so the second must repeat it.
    Util::seedRandomGenerator(1234);
    EXPECT_EQ(Util::shuffled(list), result) << "fixed by the seed";
    EXPECT_EQ(Util::randomBetween(5, 3), 5) << "a maximum below the minimum";
}

// Of 4000 relations about 800 should get each flag; the tolerance accepts 680 to 920. Ids and
// flags that are already set must come through unchanged.
TEST_F(SeededTestDataTest, TunedRelationsKeepTheirPairAndGetEachFlagOnceInFive)
{
    UserToRoomRelationProperties given;
    given.setPinned(true);
    int moderators = 0;
    int muted = 0;
    int archived = 0;
    constexpr int kRelations = 4000;
    for (int i = 0; i < kRelations; ++i) {
        const UserToRoomRelation tuned = UserToRoomRelationTuner::tuned(UserToRoomRelation(3, 9, given));
        ASSERT_EQ(tuned.userId(), 3);
        ASSERT_EQ(tuned.roomId(), 9);
        ASSERT_TRUE(tuned.properties().isPinned()) << "a flag set stays set";
        // A bool adds 0 or 1, so the sums count the relations with the flag.
        moderators += tuned.properties().isModerator();
        muted += tuned.properties().isNotificationsMuted();
        archived += tuned.properties().isArchived();
    }
    for (const int count : {moderators, muted, archived})
        EXPECT_NEAR(double(count) / kRelations, 0.2, 0.03);
}

// Drives the progress text and the time budget with a clock set by hand. Percentages need a total
// above 0 and a rate needs elapsed time, and each is left out otherwise, which also avoids
// dividing by zero.
TEST(TestDataStatsTest, Text)
{
    qint64 now = 5000;
    Stats::setClock([&now] { return now; });
    Stats users("users", 10000);
    EXPECT_EQ(users.toString(), "0 (0.00%) users created;");
    users.onTransactionBegin();
    for (int i = 0; i < 2500; ++i)
        users.onEntityCreated();
    EXPECT_EQ(users.toString(), "2500 (25.00%) users created;") << "no time has passed";
    EXPECT_TRUE(users.isTimeRemaining());
    now += 1001;
    // 2500 users in 1001 ms are 2497.5 per second, cut down to 2497.
    EXPECT_EQ(users.toString(), "2500 (25.00%) users created; 2497/sec");
    EXPECT_FALSE(users.isTimeRemaining());
    // A new transaction starts the budget afresh without the clock having moved.
    users.onTransactionBegin();
    EXPECT_TRUE(users.isTimeRemaining());

    Stats rooms("rooms", 0);
    rooms.onTransactionBegin();
    rooms.onEntityCreated();
    // With 999 ms gone there is still time left, whereas 1001 ms were too much above.
    now += 999;
    EXPECT_EQ(rooms.toString(), "1 rooms created; 1/sec");
    EXPECT_TRUE(rooms.isTimeRemaining());
    // The clock is static and refers to a local variable, and this test has no fixture to clear it
    // afterwards.
    Stats::setClock({});
}

// Checks the built-in pictures at byte level and by decoding them, then the way the resource
// system stores them.
TEST(FirstStartPicturesTest, ThreePicturesOf400By400RgbStoredUncompressed)
{
    const Resources& resources = Resources::global();
    // Repeated calls must return the same object, not a new copy.
    EXPECT_EQ(&Resources::global(), &resources);
    const QByteArray pictures[] = {resources.adminUserPicture(), resources.bobUserPicture(),
                                   resources.aliceUserPicture()};
    for (const QByteArray& picture : pictures) {
        // The 8-byte PNG signature; the chunk's length and type take 8 more, so its data begins at
        // offset 16. There 0x190 is 400, given once for the width and once for the height.
        ASSERT_TRUE(picture.startsWith("\x89PNG\r\n\x1a\n"));
        // IHDR: width, height, bit depth 8, colour type 2 (RGB).
        EXPECT_EQ(picture.mid(16, 10), QByteArray::fromHex("00000190000001900802"));
        const QImage image = QImage::fromData(picture, "PNG");
        EXPECT_EQ(image.size(), QSize(400, 400));
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    for (const char* name : {"admin-user-picture.png", "bob-user-picture.png", "alice-user-picture.png"}) {
        const QResource resource(QStringLiteral(":/initial_data_filler/") + name);
        ASSERT_TRUE(resource.isValid()) << name;
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << name;
    }
}

}  // namespace
