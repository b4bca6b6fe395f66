/*
 * Runs a file-tree walk over a small real tree that the fixture builds afresh in a temporary
 * directory before each test. The fixture's walk() calls next() until an entry with an empty file
 * name marks the end, and returns the entries as paths relative to that directory. On this basis
 * the tests pin down the visiting order, the handling of unusual roots, the fresh listing after
 * seekToBegin(), and how far links to directories are followed.
 */
#include "FileTreeIterator.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using test_support::TempDir;

namespace {

class FileTreeIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Directories come first, because opening a file for writing does not create its parent.
        for (const char* d : {"a", "a/d", "b", "c"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(d));
        // No expected walk contains a/.hidden, so hidden entries must be left out.
        for (const char* f : {"a/x", "a/d/y", "a/.hidden", "c/z"})
            ASSERT_TRUE(touch(f));
    }

    bool touch(const QString& relative) const
    {
        QFile file(m_dir.filePath(relative));
        return file.open(QIODevice::WriteOnly);
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QStringList paths(const QStringList& relatives) const
    {
        QStringList out;
        for (const QString& r : relatives)
            out.append(path(r));
        return out;
    }
    // The rest of the walk, as paths relative to the temporary directory.
    QStringList walk(FileTreeIterator& it, int limit = 100) const
    {
        QStringList out;
        for (QFileInfo info = it.next(); !info.fileName().isEmpty(); info = it.next()) {
            out.append(QDir(m_dir.path()).relativeFilePath(info.filePath()));
            // Stops a walk that would otherwise run round a link cycle without end; the overlong
            // list then fails the comparison.
            if (out.size() == limit)
                break;
        }
        return out;
    }

    TempDir m_dir;
};

}  // namespace

TEST_F(FileTreeIteratorTest, WalksDepthFirstInPreOrder)
{
    FileTreeIterator it(paths({"a", "b"}));
    const QStringList seen = walk(it);
    // The file system chooses the order of a's two entries.
    const QList<QStringList> allowed = {{"a", "a/x", "a/d", "a/d/y", "b"}, {"a", "a/d", "a/d/y", "a/x", "b"}};
    EXPECT_TRUE(allowed.contains(seen)) << seen.join(' ').toStdString();
    // walk() has already consumed one end marker, so these two calls check that the end is
    // lasting.
    EXPECT_TRUE(it.next().fileName().isEmpty());
    EXPECT_TRUE(it.next().fileName().isEmpty());
}

TEST_F(FileTreeIteratorTest, RootsAsGiven)
{
    struct Case
    {
        const char* name;
        QStringList roots;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"missing roots are skipped", {"missing", "c", "", "also/missing"}, {"c", "c/z"}},
        {"a file root is returned alone", {"c/z", "a/d/y"}, {"c/z", "a/d/y"}},
        {"a root given twice is walked twice", {"a/d", "a/d"}, {"a/d", "a/d/y", "a/d", "a/d/y"}},
        {"an empty directory", {"b"}, {"b"}},
        {"no roots", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList roots;
        // The empty root bypasses path(), so that the iterator receives the empty string itself.
        for (const QString& r : c.roots)
            roots.append(r.isEmpty() ? r : path(r));
        FileTreeIterator it(roots);
        EXPECT_EQ(walk(it), c.expected);
    }
}

TEST_F(FileTreeIteratorTest, SeekToBeginListsAfresh)
{
    FileTreeIterator it(paths({"b", "c"}));
    EXPECT_EQ(walk(it), (QStringList{"b", "c", "c/z"}));
    ASSERT_TRUE(touch("b/new"));
    ASSERT_TRUE(QFile::remove(path("c/z")));
    it.seekToBegin();
    EXPECT_EQ(walk(it), (QStringList{"b", "b/new", "c"}));

    // An entry gone after its directory was listed is skipped.
    it.seekToBegin();
    EXPECT_EQ(it.next().fileName(), "b");
    ASSERT_TRUE(QFile::remove(path("b/new")));
    // The next() above already took b, and c/z was removed earlier, which leaves c alone.
    EXPECT_EQ(walk(it), (QStringList{"c"}));
}

TEST_F(FileTreeIteratorTest, FollowsDirectoryLinksButNotIntoAnAncestor)
{
    ASSERT_TRUE(QFile::link(path("c"), path("b/to_c")));
    // This link leads back to b while b is being walked, so b/loop is reported but not entered. In
    // the same way b/to_c/up/c is reported without its z, since c is already open through b/to_c.
    ASSERT_TRUE(QFile::link(path("b"), path("b/loop")));
    ASSERT_TRUE(QFile::link(path("."), path("c/up")));
    FileTreeIterator it(paths({"b"}));
    QStringList seen = walk(it);
    seen.sort();
    // b/to_c/up leads to the temporary directory, which holds b: that is where it stops.
    EXPECT_EQ(seen, (QStringList{"b", "b/loop", "b/to_c", "b/to_c/up", "b/to_c/up/a", "b/to_c/up/a/d",
                                 "b/to_c/up/a/d/y", "b/to_c/up/a/x", "b/to_c/up/b", "b/to_c/up/c",
                                 "b/to_c/z"}));
}
