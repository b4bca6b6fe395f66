#include "ArgListToStringHelper.h"

#include <type_traits>

namespace serialization_impl {

namespace {

constexpr qsizetype kShownInFull = 7;
constexpr qsizetype kShownAtEachEnd = 3;

template <typename T>
QString elementText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value), 'g', 6);
    else
        return QString::number(value);
}

template <typename T>
QString listText(const char* prefix, const T* values, qsizetype count)
{
    QString result = QLatin1String(prefix) + QLatin1Char('(') + QString::number(count)
                     + QLatin1String(")[");
    const auto appendRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (i > from)
                result += QLatin1String(", ");
            result += elementText(values[i]);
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

template <typename T>
QString listText(const char* prefix, const QList<T>& values)
{
    return listText(prefix, values.constData(), values.size());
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

QString ArgListToStringHelper::toStringByteArray(const QByteArray& bytes)
{
    // Bytes read as signed, exactly as an Int8List of the same values.
    return listText("ByteArray", reinterpret_cast<const qint8*>(bytes.constData()), bytes.size());
}

}  // namespace serialization_impl
