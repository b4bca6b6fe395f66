/*
 * Pins down the behaviour of a sorted, duplicate-free set of plain values, and of free functions
 * that keep a QList of records in the same form, ordered by primary key. The record functions edit
 * the caller's list through a pointer, and sorting comes first because the later inserts, removals
 * and lookups work on a list already in key order.
 */
#include "EntitySetAlgorithms.h"
#include "FlatSet.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct Record
{
    qint64 id = 0;
    QString text;
};

// No test passes this function along; the algorithms have to find it by name through the Record
// argument.
qint64 entityPrimaryKey(const Record& r)
{
    return r.id;
}

QList<qint64> idsOf(const QList<Record>& records)
{
    QList<qint64> ids;
    for (const Record& r : records)
        ids.append(r.id);
    return ids;
}

}  // namespace

TEST(FlatSetTest, BuildsSortedWithoutDuplicatesAndEdits)
{
    FlatSet<qint64> set{5, 1, 5, 3};
    EXPECT_EQ(set.toList(), (QList<qint64>{1, 3, 5}));
    set.insert(3);
    EXPECT_EQ(set.size(), 3);
    EXPECT_FALSE(set.remove(4));
    EXPECT_EQ(set.toList(), (QList<qint64>{1, 3, 5}));
    EXPECT_TRUE(set.remove(3));
    EXPECT_EQ(set.toList(), (QList<qint64>{1, 5}));
    // Front, middle and end positions in turn.
    set.insert(-7);
    set.insert(2);
    set.insert(9);
    EXPECT_EQ(set.toList(), (QList<qint64>{-7, 1, 2, 5, 9}));
    EXPECT_TRUE(set.contains(2));
    EXPECT_FALSE(set.contains(3));
    EXPECT_EQ(FlatSet<qint64>(QList<qint64>{9, 9, -1}).toList(), (QList<qint64>{-1, 9}));
}

TEST(FlatSetTest, UniteMidEqualityHash)
{
    FlatSet<qint64> a{1, 3};
    a.unite(FlatSet<qint64>{2, 3, 9});
    EXPECT_EQ(a.toList(), (QList<qint64>{1, 2, 3, 9}));
    EXPECT_EQ(a.mid(1, 2).toList(), (QList<qint64>{2, 3}));
    EXPECT_EQ(a.mid(3, -1).toList(), (QList<qint64>{9}));
    EXPECT_TRUE(a.mid(5, 1).isEmpty());
    // Position -1 lies before the first element, so the two places cover nothing and then 1.
    EXPECT_EQ(a.mid(-1, 2).toList(), (QList<qint64>{1}));
    EXPECT_EQ(a, (FlatSet<qint64>{9, 3, 2, 1}));
    EXPECT_NE(a, (FlatSet<qint64>{9, 3, 2}));
    EXPECT_EQ(qHash(a), qHash(FlatSet<qint64>{1, 2, 3, 9}));
    FlatSet<qint16> types{3, -2};
    EXPECT_EQ(types.first(), -2);
}

TEST(EntitySetAlgorithmsTest, SetFormInsertRemoveSelect)
{
    QList<Record> records{{7, "a"}, {2, "b"}, {7, "c"}};
    sortByPrimaryKeyAndRemoveDuplicates(&records);
    EXPECT_EQ(idsOf(records), (QList<qint64>{2, 7}));

    // An equal key replaces the stored record, so the size stays 2.
    sortedInsert(&records, Record{7, "replaced"});
    EXPECT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1).text, "replaced");
    sortedInsert(&records, Record{1, "first"});
    sortedInsert(&records, Record{5, "middle"});
    sortedInsert(&records, Record{2, "two"});
    EXPECT_EQ(idsOf(records), (QList<qint64>{1, 2, 5, 7}));
    EXPECT_EQ(records.at(1).text, "two");

    removeByPrimaryKey(&records, qint64(4));
    EXPECT_EQ(records.size(), 4);
    removeByPrimaryKey(&records, qint64(5));
    EXPECT_EQ(idsOf(records), (QList<qint64>{1, 2, 7}));
    EXPECT_EQ(findByPrimaryKey(records, qint64(7))->text, "replaced");
    EXPECT_EQ(findByPrimaryKey(records, qint64(3)), records.cend());

    const QList<Record> three{{1, ""}, {2, ""}, {3, ""}};
    // The unknown key 9 is skipped and the repeated 2 yields one record.
    EXPECT_EQ(idsOf(entitiesByPrimaryKeys(three, {9, 2, 2})), (QList<qint64>{2}));
    EXPECT_TRUE(entitiesByPrimaryKeys(three, {}).isEmpty());
}
