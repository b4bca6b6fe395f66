#pragma once

#include "ArgType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace serialization_impl {

// Text of the number lists and byte arrays inside ArgList::toString(). A list of eight or more
// elements shows only its first and last three, so that large id lists and file chunks log
// cheaply.
class ArgListToStringHelper
{
public:
    static QString toStringInt8List(const QList<qint8>& values);
    static QString toStringUInt8List(const QList<quint8>& values);
    static QString toStringInt16List(const QList<qint16>& values);
    static QString toStringUInt16List(const QList<quint16>& values);
    static QString toStringInt32List(const QList<qint32>& values);
    static QString toStringUInt32List(const QList<quint32>& values);
    static QString toStringInt64List(const QList<qint64>& values);
    static QString toStringUInt64List(const QList<quint64>& values);
    static QString toStringFloatList(const QList<float>& values);
    static QString toStringDoubleList(const QList<double>& values);
    static QString toStringByteArray(const QByteArray& bytes);
    // The text of count stored little-endian elements of a number list or byte array type.
    static QString toStringStored(ArgType::Value type, const char* data, qsizetype count);
};

}  // namespace serialization_impl
