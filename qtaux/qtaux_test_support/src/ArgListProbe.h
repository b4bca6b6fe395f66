#pragma once

#include "ArgList.h"

namespace test_support {

// How many of the list's getters accept its item at index; at most one may. *nested receives
// the item when it is a nested list. Header-only, so that the fuzz targets share it.
inline int acceptingGetterCount(const ArgList& list, qint64 i, ArgList* nested)
{
    bool b;
    qint8 i8;
    qint16 i16;
    quint16 u16;
    qint32 i32;
    quint32 u32;
    qint64 i64;
    double d;
    QList<qint8> li8;
    QList<quint8> lu8;
    QList<qint16> li16;
    QList<quint16> lu16;
    QList<qint32> li32;
    QList<quint32> lu32;
    QList<qint64> li64;
    QList<quint64> lu64;
    QList<float> lf;
    QList<double> ld;
    QByteArray ba;
    QString s;
    QList<QString> ls;
    QSize size;
    return list.getBool(i, &b) + list.getInt8(i, &i8) + list.getInt16(i, &i16) + list.getUInt16(i, &u16)
           + list.getInt32(i, &i32) + list.getUInt32(i, &u32) + list.getInt64(i, &i64) + list.getDouble(i, &d)
           + list.getInt8List(i, &li8) + list.getUInt8List(i, &lu8) + list.getInt16List(i, &li16)
           + list.getUInt16List(i, &lu16) + list.getInt32List(i, &li32) + list.getUInt32List(i, &lu32)
           + list.getInt64List(i, &li64) + list.getUInt64List(i, &lu64) + list.getFloatList(i, &lf)
           + list.getDoubleList(i, &ld) + list.getByteArray(i, &ba) + list.getString(i, &s)
           + list.getStringList(i, &ls) + list.getSize(i, &size) + list.getArgList(i, nested);
}

}  // namespace test_support
