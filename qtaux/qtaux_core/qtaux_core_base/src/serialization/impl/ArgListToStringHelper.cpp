/*
 * Renders number lists and byte arrays as a type name, an element count and the elements,
 * shortened in the middle when long. Lists in memory and elements still in their stored
 * little-endian form both end in the same listText template, which fetches elements through a
 * callback. The two sources therefore print alike, and stored data needs no decoding into a list
 * first.
 */
#include "ArgListToStringHelper.h"

#include <QtEndian>
#include <type_traits>

namespace serialization_impl {

namespace {

// Must be at least twice kShownAtEachEnd, or the two ends of a shortened list would overlap and
// show elements twice.
constexpr qsizetype kShownInFull = 7;
constexpr qsizetype kShownAtEachEnd = 3;

// One-byte integers are promoted to int by QString::number and so appear as numbers, not
// characters. Floating-point values get six significant digits, which hides the noise of widening
// a float: 0.1f prints as 0.1.
template <typename T>
QString elementText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value), 'g', 6);
    else
        return QString::number(value);
}

// Reads only the elements it shows, so the cost does not grow with the list.
template <typename ElementAt>
QString listText(const char* prefix, qsizetype count, const ElementAt& elementAt)
{
    // The count is the full one even when elements are left out. The values 1 to 9 as an Int8List
    // give "Int8List(9)[1, 2, 3 .. 7, 8, 9]", and an empty list gives "Int8List(0)[]".
    QString result = QLatin1String(prefix) + QLatin1Char('(') + QString::number(count)
                     + QLatin1String(")[");
    // Takes the half-open range from..to. The separator depends on from rather than 0, so no comma
    // follows the " .. " mark.
    const auto appendRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (i > from)
                result += QLatin1String(", ");
            result += elementText(elementAt(i));
        }
    };
    if (count <= kShownInFull) {
        appendRange(0, count);
    } else {
        appendRange(0, kShownAtEachEnd);
        result += QLatin1String(" .. ");
        appendRange(count - kShownAtEachEnd, count);
    }
    result += QLatin1Char(']');
    return result;
}

// The callback refers to values without copying the list, which is fine because it is used only
// during this call.
template <typename T>
QString listText(const char* prefix, const QList<T>& values)
{
    return listText(prefix, values.size(), [&](qsizetype i) { return values.at(i); });
}

// The data must hold count * sizeof(T) bytes, as nothing is checked here. Element i starts at byte
// i * sizeof(T), so element 2 of a qint32 list is at byte 8; qFromLittleEndian reads from a plain
// byte pointer and needs no alignment.
template <typename T>
QString storedListText(const char* prefix, const char* data, qsizetype count)
{
    return listText(prefix, count,
                    [&](qsizetype i) { return qFromLittleEndian<T>(data + i * qsizetype(sizeof(T))); });
}

}  // namespace

QString ArgListToStringHelper::toStringInt8List(const QList<qint8>& values)
{
    return listText("Int8List", values);
}

QString ArgListToStringHelper::toStringUInt8List(const QList<quint8>& values)
{
    return listText("UInt8List", values);
}

QString ArgListToStringHelper::toStringInt16List(const QList<qint16>& values)
{
    return listText("Int16List", values);
}

QString ArgListToStringHelper::toStringUInt16List(const QList<quint16>& values)
{
    return listText("UInt16List", values);
}

QString ArgListToStringHelper::toStringInt32List(const QList<qint32>& values)
{
    return listText("Int32List", values);
}

QString ArgListToStringHelper::toStringUInt32List(const QList<quint32>& values)
{
    return listText("UInt32List", values);
}

QString ArgListToStringHelper::toStringInt64List(const QList<qint64>& values)
{
    return listText("Int64List", values);
}

QString ArgListToStringHelper::toStringUInt64List(const QList<quint64>& values)
{
    return listText("UInt64List", values);
}

QString ArgListToStringHelper::toStringFloatList(const QList<float>& values)
{
    return listText("FloatList", values);
}

QString ArgListToStringHelper::toStringDoubleList(const QList<double>& values)
{
    return listText("DoubleList", values);
}

// Goes through the stored form, so a byte array in memory and one inside serialised data share one
// code path. For single bytes the byte size is also the element count.
QString ArgListToStringHelper::toStringByteArray(const QByteArray& bytes)
{
    return toStringStored(ArgType::ByteArray, bytes.constData(), bytes.size());
}

// The count is in elements, not bytes: 12 bytes of an Int32List are passed as 3. The type alone
// decides the element width, so it must match how the data was written.
QString ArgListToStringHelper::toStringStored(ArgType::Value type, const char* data, qsizetype count)
{
    switch (type) {
    case ArgType::Int8List:
        return storedListText<qint8>("Int8List", data, count);
    case ArgType::UInt8List:
        return storedListText<quint8>("UInt8List", data, count);
    case ArgType::Int16List:
        return storedListText<qint16>("Int16List", data, count);
    case ArgType::UInt16List:
        return storedListText<quint16>("UInt16List", data, count);
    case ArgType::Int32List:
        return storedListText<qint32>("Int32List", data, count);
    case ArgType::UInt32List:
        return storedListText<quint32>("UInt32List", data, count);
    case ArgType::Int64List:
        return storedListText<qint64>("Int64List", data, count);
    case ArgType::UInt64List:
        return storedListText<quint64>("UInt64List", data, count);
    case ArgType::FloatList:
        return storedListText<float>("FloatList", data, count);
    case ArgType::DoubleList:
        return storedListText<double>("DoubleList", data, count);
    case ArgType::ByteArray:
        // Bytes read as signed, exactly as an Int8List of the same values.
        return storedListText<qint8>("ByteArray", data, count);
    // Types that are neither number lists nor byte arrays give only their name, such as "Bool[?]",
    // and their data is not read.
    default:
        return ArgType(type).name() + QLatin1String("[?]");
    }
}

}  // namespace serialization_impl
