// The value list: its reader from bytes, every getter, the sequential reader and the bounded
// text form.
#include "ArgList.h"
#include "ArgReader.h"
#include "FuzzSupport.h"

namespace {

// Caps the items read per level, so a long list cannot make a single input slow.
constexpr qint64 kItemsRead = 64;
// The text's budget, one item beyond it, and the opening and closing marks of every level.
constexpr qsizetype kTextBound = ArgList::TextBudget + 512 + 48 * (ArgList::MaxNestingDepth + 1);

// Tries every getter on each item and descends into nested lists. Depth runs from 0 to 4, so at
// most five levels are read, however deep the input nests. The scalar variables stay unset because
// only the getters' return values are used.
void readEveryWay(const ArgList& list, int depth)
{
    for (qint64 i = 0; i < qMin(list.size(), kItemsRead); ++i) {
        bool b;
        qint8 i8;
        qint16 i16;
        quint16 u16;
        qint32 i32;
        quint32 u32;
        qint64 i64;
        double d;
        QList<qint8> l8;
        QList<quint8> lu8;
        QList<qint16> l16;
        QList<quint16> lu16;
        QList<qint32> l32;
        QList<quint32> lu32;
        QList<qint64> l64;
        QList<quint64> lu64;
        QList<float> lf;
        QList<double> ld;
        QByteArray bytes;
        QString s;
        QList<QString> strings;
        // Each getter's bool counts as 0 or 1, so the sum is the number of getters that took the
        // item.
        QSize size;
        // Exactly one getter accepts an item of a type the appenders write; none accepts another.
        int accepted = list.getBool(i, &b) + list.getInt8(i, &i8) + list.getInt16(i, &i16) + list.getUInt16(i, &u16)
                       + list.getInt32(i, &i32) + list.getUInt32(i, &u32) + list.getInt64(i, &i64)
                       + list.getDouble(i, &d) + list.getInt8List(i, &l8) + list.getUInt8List(i, &lu8)
                       + list.getInt16List(i, &l16) + list.getUInt16List(i, &lu16) + list.getInt32List(i, &l32)
                       + list.getUInt32List(i, &lu32) + list.getInt64List(i, &l64) + list.getUInt64List(i, &lu64)
                       + list.getFloatList(i, &lf) + list.getDoubleList(i, &ld) + list.getByteArray(i, &bytes)
                       + list.getString(i, &s) + list.getStringList(i, &strings) + list.getSize(i, &size);
        // Kept out of the sum above because the nested list is needed for the descent; it still
        // counts as one more accepting getter.
        ArgList inner;
        if (list.getArgList(i, &inner)) {
            ++accepted;
            if (depth < 4)
                readEveryWay(inner, depth + 1);
        }
        // Zero is allowed, since the input may hold an item that no getter here takes. Two would
        // mean that one item can be read as two types.
        fuzzCheck(accepted <= 1, "more than one getter accepts an item");
    }
}

}  // namespace

// Valid lists for the fuzzer to start from, along with the empty input: scalars, typed lists, and
// both nested. In the last one the scalars lie two lists down, so the descent in readEveryWay() is
// reached from the start.
QList<QByteArray> fuzzSeeds()
{
    ArgList scalars;
    scalars.appendBool(true);
    scalars.appendInt8(-3);
    scalars.appendInt16(-300);
    scalars.appendUInt16(65535);
    scalars.appendInt32(5);
    scalars.appendUInt32(7);
    scalars.appendInt64(-9);
    scalars.appendDouble(0.5);
    scalars.appendSize(QSize(3, 4));
    ArgList lists;
    lists.appendInt8List({1, 2, 3, 4, 5, 6, 7, 8});
    lists.appendInt16List({-1, 5});
    lists.appendInt64List(QList<qint64>{1, 2, 3});
    lists.appendByteArray(QByteArray("\x01\xff\x7f", 3));
    lists.appendString(QStringLiteral("abc \u00e9"));
    lists.appendStringList({QStringLiteral("a"), QString(), QStringLiteral("b, c")});
    ArgList nested;
    nested.appendArgList(scalars);
    nested.appendArgList(lists);
    ArgList deeper;
    deeper.appendArgList(nested);
    deeper.appendString(QString(300, QLatin1Char('x')));
    return {QByteArray(), scalars.data(), lists.data(), nested.data(), deeper.data()};
}

// Bytes are either refused, and then the sequential reader must refuse them too, or accepted, and
// then the list must keep them unchanged. The remaining checks rely on an accepted list.
void fuzzOne(const QByteArray& data)
{
    ArgList list;
    if (!ArgList::fromByteArray(data, &list)) {
        ArgReader reader(data);
        fuzzCheck(reader.hasError(), "a refused list reads without error");
        return;
    }
    fuzzCheck(list.data() == data, "an accepted list does not keep its bytes");
    const QString text = list.toString();
    fuzzCheck(text.size() <= kTextBound, "the text form passes its bound");
    // Calls the form that takes a set of indexes, here the first two items. Whatever it writes in
    // their place must stay within the same bound.
    fuzzCheck(list.toString(FlatSet<qint64>{0, 1}).size() <= kTextBound, "the hiding text form passes its bound");
    readEveryWay(list, 0);

    ArgReader reader(list);
    // Asks for a 64-bit integer whatever the item's type, so the loop often ends early with an
    // error. The text form is then taken from a reader stopped midway or at its end.
    while (reader.hasNext()) {
        reader.nextInt64();
        if (reader.hasError())
            break;
    }
    (void)reader.toString();

    ArgList wrapper;
    wrapper.appendArgList(list);
    ArgList unwrapped;
    // A refusal is let pass, as the wrapper adds one nesting level to a list that may already be
    // as deep as allowed. If the list is returned, its bytes must be the input's.
    if (wrapper.getArgList(0, &unwrapped))
        fuzzCheck(unwrapped.data() == data, "a nested list does not read back as it was");
    if (list.size() > 0) {
        // Comes last because it changes the list that the checks above compare with the input. The
        // shortened bytes must form a valid list again, with the same number of items.
        list.removeAt(0);
        ArgList rest;
        fuzzCheck(ArgList::fromByteArray(list.data(), &rest) && rest.size() == list.size(),
                  "a list with an item removed does not read back");
    }
}
