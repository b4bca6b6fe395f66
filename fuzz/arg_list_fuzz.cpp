// The value list: its reader from bytes, every getter, the sequential reader and the bounded
// text form.
#include "ArgList.h"
#include "ArgListProbe.h"
#include "ArgReader.h"
#include "FuzzSupport.h"

namespace {

constexpr qint64 kItemsRead = 64;
// The text's budget, one item beyond it, and the opening and closing marks of every level.
constexpr qsizetype kTextBound = ArgList::TextBudget + 512 + 48 * (ArgList::MaxNestingDepth + 1);

void readEveryWay(const ArgList& list, int depth)
{
    for (qint64 i = 0; i < qMin(list.size(), kItemsRead); ++i) {
        ArgList inner;
        const int accepted = test_support::acceptingGetterCount(list, i, &inner);
        if (inner.size() > 0 && depth < 4)
            readEveryWay(inner, depth + 1);
        fuzzCheck(accepted <= 1, "more than one getter accepts an item");
    }
}

}  // namespace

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
    fuzzCheck(list.toString(FlatSet<qint64>{0, 1}).size() <= kTextBound, "the hiding text form passes its bound");
    readEveryWay(list, 0);

    ArgReader reader(list);
    while (reader.hasNext()) {
        reader.nextInt64();
        if (reader.hasError())
            break;
    }
    (void)reader.toString();

    ArgList wrapper;
    wrapper.appendArgList(list);
    ArgList unwrapped;
    if (wrapper.getArgList(0, &unwrapped))
        fuzzCheck(unwrapped.data() == data, "a nested list does not read back as it was");
    if (list.size() > 0) {
        list.removeAt(0);
        ArgList rest;
        fuzzCheck(ArgList::fromByteArray(list.data(), &rest) && rest.size() == list.size(),
                  "a list with an item removed does not read back");
    }
}
