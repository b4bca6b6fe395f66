// The field map of numbered values: reading, every getter, and writing back.
#include "ArgMap.h"
#include "FuzzSupport.h"

// One map with a value of each type under ids 1 to 8, and one with a negative id and a null
// string.
QList<QByteArray> fuzzSeeds()
{
    ArgMap map;
    map.insertBool(1, true);
    map.insertInt8(2, -1);
    map.insertInt32(3, 70000);
    map.insertInt64(4, -5);
    map.insertInt64List(5, {1, 2});
    map.insertByteArray(6, QByteArray("\x00\x01", 2));
    map.insertString(7, QStringLiteral("text"));
    map.insertStringList(8, {QStringLiteral("a"), QStringLiteral("b")});
    ArgMap one;
    one.insertString(-1, QString());
    return {QByteArray(), map.toByteArray(), one.toByteArray()};
}

void fuzzOne(const QByteArray& data)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map))
        return;
    // Covers the seeds' ids and also 0 and 9, which they do not use. Each getter meets each id, so
    // wrong types and absent values are tried as well; the results are ignored.
    for (qint16 id = -1; id <= 9; ++id) {
        map.getBool(id, false);
        map.getInt8(id, qint8(0));
        map.getInt32(id, 0);
        map.getInt64(id, qint64(0));
        map.getInt64List(id, QList<qint64>());
        map.getByteArray(id, QByteArray());
        map.getString(id, QString());
        map.getStringList(id, QList<QString>());
    }
    // Written back, the map reads as itself.
    const QByteArray written = map.toByteArray();
    ArgMap again;
    fuzzCheck(ArgMap::fromByteArray(written, &again), "a written map does not read back");
    // Compared with the first written form and not with the input, which may be accepted without
    // being laid out as the writer would do it.
    fuzzCheck(again.toByteArray() == written, "a map does not write the same bytes twice");
}
