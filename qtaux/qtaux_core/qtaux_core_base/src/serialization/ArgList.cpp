#include "ArgList.h"

#include "ArgListToStringHelper.h"

#include <QDebug>
#include <QPoint>
#include <QRect>
#include <QtEndian>
#include <type_traits>
#include <utility>

using serialization_impl::ArgListToStringHelper;

namespace {

enum class Layout { Unsupported, Fixed, Counted, Nested, StringList };

struct ItemLayout
{
    Layout layout;
    // Payload width for fixed items, element width for counted ones.
    int width;
};

ItemLayout layoutOf(ArgType::Value tag)
{
    switch (tag) {
    case ArgType::Bool:
    case ArgType::Int8:
    case ArgType::UInt8:
        return {Layout::Fixed, 1};
    case ArgType::Int16:
    case ArgType::UInt16:
        return {Layout::Fixed, 2};
    case ArgType::Int32:
    case ArgType::UInt32:
    case ArgType::Float:
        return {Layout::Fixed, 4};
    case ArgType::Int64:
    case ArgType::UInt64:
    case ArgType::Double:
    case ArgType::Point:
    case ArgType::Size:
        return {Layout::Fixed, 8};
    case ArgType::Rect:
        return {Layout::Fixed, 16};
    case ArgType::Int8List:
    case ArgType::UInt8List:
    case ArgType::ByteArray:
    case ArgType::String:
        return {Layout::Counted, 1};
    case ArgType::Int16List:
    case ArgType::UInt16List:
        return {Layout::Counted, 2};
    case ArgType::Int32List:
    case ArgType::UInt32List:
    case ArgType::FloatList:
        return {Layout::Counted, 4};
    case ArgType::Int64List:
    case ArgType::UInt64List:
    case ArgType::DoubleList:
        return {Layout::Counted, 8};
    case ArgType::ArgList:
        return {Layout::Nested, 0};
    case ArgType::StringList:
        return {Layout::StringList, 0};
    default:
        return {Layout::Unsupported, 0};
    }
}

qint32 readInt32(const char* at)
{
    return qFromLittleEndian<qint32>(at);
}

// Checks that data[0, n) is a complete serialised list and collects the item offsets when asked.
// A nested list is allowed while depthLeft is above zero. All positions are 64-bit, so no count
// from the input can wrap them.
bool walkList(const char* data, qint64 n, int depthLeft, QList<qint64>* offsets)
{
    qint64 p = 0;
    while (p < n) {
        if (offsets != nullptr)
            offsets->append(p);
        const ArgType::Value tag = ArgType::fromInt(qint8(data[p])).value();
        const ItemLayout item = layoutOf(tag);
        qint64 end = 0;
        switch (item.layout) {
        case Layout::Unsupported:
            return false;
        case Layout::Fixed:
            end = p + 1 + item.width;
            break;
        case Layout::Counted: {
            if (p + 5 > n)
                return false;
            const qint32 count = readInt32(data + p + 1);
            if (count < 0)
                return false;
            end = p + 5 + qint64(count) * item.width;
            break;
        }
        case Layout::Nested: {
            if (p + 5 > n || depthLeft <= 0)
                return false;
            const qint32 length = readInt32(data + p + 1);
            if (length < 0)
                return false;
            end = p + 5 + length;
            if (end > n || !walkList(data + p + 5, length, depthLeft - 1, nullptr))
                return false;
            break;
        }
        case Layout::StringList: {
            if (p + 5 > n)
                return false;
            const qint32 count = readInt32(data + p + 1);
            qint64 q = p + 5;
            // Every string costs at least its 4 length bytes, so the loop ends after n / 4 steps.
            for (qint32 i = 0; i < count; ++i) {
                if (q + 4 > n)
                    return false;
                const qint32 length = readInt32(data + q);
                if (length < 0)
                    return false;
                q += 4 + qint64(length);
            }
            end = q;
            break;
        }
        }
        if (end > n)
            return false;
        p = end;
    }
    return true;
}

QString listText(const QList<qint8>& v) { return ArgListToStringHelper::toStringInt8List(v); }
QString listText(const QList<quint8>& v) { return ArgListToStringHelper::toStringUInt8List(v); }
QString listText(const QList<qint16>& v) { return ArgListToStringHelper::toStringInt16List(v); }
QString listText(const QList<quint16>& v) { return ArgListToStringHelper::toStringUInt16List(v); }
QString listText(const QList<qint32>& v) { return ArgListToStringHelper::toStringInt32List(v); }
QString listText(const QList<quint32>& v) { return ArgListToStringHelper::toStringUInt32List(v); }
QString listText(const QList<qint64>& v) { return ArgListToStringHelper::toStringInt64List(v); }
QString listText(const QList<quint64>& v) { return ArgListToStringHelper::toStringUInt64List(v); }
QString listText(const QList<float>& v) { return ArgListToStringHelper::toStringFloatList(v); }
QString listText(const QList<double>& v) { return ArgListToStringHelper::toStringDoubleList(v); }

}  // namespace

// --- appending

void ArgList::beginItem(ArgType::Value tag)
{
    m_itemOffsets.append(m_data.size());
    m_data.append(char(tag));
}

template <typename T>
void ArgList::appendScalar(ArgType::Value tag, T value)
{
    beginItem(tag);
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    m_data.append(bytes, sizeof(T));
}

qint32 ArgList::appendCount(ArgType::Value tag, qint64 count)
{
    qint32 stored = qint32(count);
    if (count > MaxItemCount) {
        qCritical().noquote() << "Cannot store" << ArgType(tag).name() << "of size" << count
                              << QStringLiteral("in an ArgList item (the limit is %1); an empty "
                                                "one is stored instead")
                                     .arg(MaxItemCount);
        stored = 0;
    }
    char bytes[4];
    qToLittleEndian<qint32>(stored, bytes);
    m_data.append(bytes, 4);
    return stored;
}

template <typename T>
void ArgList::appendNumberList(ArgType::Value tag, const QList<T>& values)
{
    beginItem(tag);
    const qint32 count = appendCount(tag, values.size());
    if (count == 0)
        return;
    const qsizetype start = m_data.size();
    m_data.resize(start + qsizetype(count) * qsizetype(sizeof(T)));
    qToLittleEndian<T>(values.constData(), count, m_data.data() + start);
}

void ArgList::appendBool(bool value)
{
    appendScalar<quint8>(ArgType::Bool, value ? 1 : 0);
}

void ArgList::appendInt8(qint8 value)
{
    appendScalar<qint8>(ArgType::Int8, value);
}

void ArgList::appendInt16(qint16 value)
{
    appendScalar<qint16>(ArgType::Int16, value);
}

void ArgList::appendUInt16(quint16 value)
{
    appendScalar<quint16>(ArgType::UInt16, value);
}

void ArgList::appendInt32(qint32 value)
{
    appendScalar<qint32>(ArgType::Int32, value);
}

void ArgList::appendUInt32(quint32 value)
{
    appendScalar<quint32>(ArgType::UInt32, value);
}

void ArgList::appendInt64(qint64 value)
{
    appendScalar<qint64>(ArgType::Int64, value);
}

void ArgList::appendDouble(double value)
{
    appendScalar<double>(ArgType::Double, value);
}

void ArgList::appendInt8List(const QList<qint8>& values)
{
    appendNumberList(ArgType::Int8List, values);
}

void ArgList::appendInt16List(const QList<qint16>& values)
{
    appendNumberList(ArgType::Int16List, values);
}

void ArgList::appendInt64List(const QList<qint64>& values)
{
    appendNumberList(ArgType::Int64List, values);
}

void ArgList::appendInt64List(const FlatSet<qint64>& values)
{
    appendNumberList(ArgType::Int64List, values.toList());
}

void ArgList::appendByteArray(const QByteArray& value)
{
    beginItem(ArgType::ByteArray);
    if (appendCount(ArgType::ByteArray, value.size()) > 0)
        m_data.append(value);
}

void ArgList::appendString(const QString& value)
{
    beginItem(ArgType::String);
    // UTF-8 never takes fewer bytes than UTF-16 code units, so an overlong string is refused
    // before it is converted.
    if (value.size() > MaxItemCount) {
        appendCount(ArgType::String, value.size());
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    if (appendCount(ArgType::String, utf8.size()) > 0)
        m_data.append(utf8);
}

void ArgList::appendStringList(const QList<QString>& values)
{
    beginItem(ArgType::StringList);
    const qint32 count = appendCount(ArgType::StringList, values.size());
    for (qint32 i = 0; i < count; ++i) {
        const QString& value = values.at(i);
        if (value.size() > MaxItemCount) {
            appendCount(ArgType::String, value.size());
            continue;
        }
        const QByteArray utf8 = value.toUtf8();
        if (appendCount(ArgType::String, utf8.size()) > 0)
            m_data.append(utf8);
    }
}

void ArgList::appendSize(const QSize& value)
{
    beginItem(ArgType::Size);
    char bytes[8];
    qToLittleEndian<qint32>(value.width(), bytes);
    qToLittleEndian<qint32>(value.height(), bytes + 4);
    m_data.append(bytes, 8);
}

void ArgList::appendArgList(const ArgList& value)
{
    // Taken before the tag byte goes in, so that a list can be appended to itself.
    const QByteArray inner = value.m_data;
    beginItem(ArgType::ArgList);
    if (inner.size() <= MaxItemCount
        && !walkList(inner.constData(), inner.size(), MaxNestingDepth - 1, nullptr)) {
        qCritical() << "Cannot store an ArgList nested deeper than" << MaxNestingDepth
                    << "levels; an empty one is stored instead";
        appendCount(ArgType::ArgList, 0);
        return;
    }
    if (appendCount(ArgType::ArgList, inner.size()) > 0)
        m_data.append(inner);
}

// --- reading

bool ArgList::itemBounds(qint64 index, ArgType::Value tag, qint64* begin, qint64* end) const
{
    if (index < 0 || index >= m_itemOffsets.size())
        return false;
    const qint64 b = m_itemOffsets.at(index);
    if (quint8(m_data.at(b)) != tag)
        return false;
    *begin = b;
    *end = index + 1 < m_itemOffsets.size() ? m_itemOffsets.at(index + 1) : m_data.size();
    return true;
}

template <typename T>
bool ArgList::getScalar(qint64 index, ArgType::Value tag, T* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, tag, &begin, &end) || begin + 1 + qint64(sizeof(T)) > end)
        return false;
    *value = qFromLittleEndian<T>(m_data.constData() + begin + 1);
    return true;
}

template <typename T>
bool ArgList::getNumberList(qint64 index, ArgType::Value tag, QList<T>* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, tag, &begin, &end) || begin + 5 > end)
        return false;
    const qint32 count = readInt32(m_data.constData() + begin + 1);
    if (count < 0 || begin + 5 + qint64(count) * qint64(sizeof(T)) > end)
        return false;
    QList<T> result(count);
    if (count > 0)
        qFromLittleEndian<T>(m_data.constData() + begin + 5, count, result.data());
    *value = std::move(result);
    return true;
}

bool ArgList::getInt32Fields(qint64 index, ArgType::Value tag, int count, qint32* fields) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, tag, &begin, &end) || begin + 1 + 4 * count > end)
        return false;
    qFromLittleEndian<qint32>(m_data.constData() + begin + 1, count, fields);
    return true;
}

bool ArgList::getBool(qint64 index, bool* value) const
{
    quint8 byte = 0;
    if (!getScalar(index, ArgType::Bool, &byte))
        return false;
    *value = byte != 0;
    return true;
}

bool ArgList::getInt8(qint64 index, qint8* value) const
{
    return getScalar(index, ArgType::Int8, value);
}

bool ArgList::getInt16(qint64 index, qint16* value) const
{
    return getScalar(index, ArgType::Int16, value);
}

bool ArgList::getUInt16(qint64 index, quint16* value) const
{
    return getScalar(index, ArgType::UInt16, value);
}

bool ArgList::getInt32(qint64 index, qint32* value) const
{
    return getScalar(index, ArgType::Int32, value);
}

bool ArgList::getUInt32(qint64 index, quint32* value) const
{
    return getScalar(index, ArgType::UInt32, value);
}

bool ArgList::getInt64(qint64 index, qint64* value) const
{
    return getScalar(index, ArgType::Int64, value);
}

bool ArgList::getDouble(qint64 index, double* value) const
{
    return getScalar(index, ArgType::Double, value);
}

bool ArgList::getInt8List(qint64 index, QList<qint8>* value) const
{
    return getNumberList(index, ArgType::Int8List, value);
}

bool ArgList::getUInt8List(qint64 index, QList<quint8>* value) const
{
    return getNumberList(index, ArgType::UInt8List, value);
}

bool ArgList::getInt16List(qint64 index, QList<qint16>* value) const
{
    return getNumberList(index, ArgType::Int16List, value);
}

bool ArgList::getUInt16List(qint64 index, QList<quint16>* value) const
{
    return getNumberList(index, ArgType::UInt16List, value);
}

bool ArgList::getInt32List(qint64 index, QList<qint32>* value) const
{
    return getNumberList(index, ArgType::Int32List, value);
}

bool ArgList::getUInt32List(qint64 index, QList<quint32>* value) const
{
    return getNumberList(index, ArgType::UInt32List, value);
}

bool ArgList::getInt64List(qint64 index, QList<qint64>* value) const
{
    return getNumberList(index, ArgType::Int64List, value);
}

bool ArgList::getUInt64List(qint64 index, QList<quint64>* value) const
{
    return getNumberList(index, ArgType::UInt64List, value);
}

bool ArgList::getFloatList(qint64 index, QList<float>* value) const
{
    return getNumberList(index, ArgType::FloatList, value);
}

bool ArgList::getDoubleList(qint64 index, QList<double>* value) const
{
    return getNumberList(index, ArgType::DoubleList, value);
}

bool ArgList::getByteArray(qint64 index, QByteArray* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, ArgType::ByteArray, &begin, &end) || begin + 5 > end)
        return false;
    const qint32 length = readInt32(m_data.constData() + begin + 1);
    if (length < 0 || begin + 5 + length > end)
        return false;
    *value = m_data.mid(begin + 5, length);
    return true;
}

bool ArgList::getString(qint64 index, QString* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, ArgType::String, &begin, &end) || begin + 5 > end)
        return false;
    const qint32 length = readInt32(m_data.constData() + begin + 1);
    if (length < 0 || begin + 5 + length > end)
        return false;
    *value = QString::fromUtf8(m_data.constData() + begin + 5, length);
    return true;
}

bool ArgList::getStringList(qint64 index, QList<QString>* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, ArgType::StringList, &begin, &end) || begin + 5 > end)
        return false;
    const char* data = m_data.constData();
    const qint32 count = readInt32(data + begin + 1);
    QList<QString> result;
    qint64 q = begin + 5;
    for (qint32 i = 0; i < count; ++i) {
        if (q + 4 > end)
            return false;
        const qint32 length = readInt32(data + q);
        if (length < 0 || q + 4 + length > end)
            return false;
        result.append(QString::fromUtf8(data + q + 4, length));
        q += 4 + qint64(length);
    }
    *value = std::move(result);
    return true;
}

bool ArgList::getSize(qint64 index, QSize* value) const
{
    qint32 fields[2];
    if (!getInt32Fields(index, ArgType::Size, 2, fields))
        return false;
    *value = QSize(fields[0], fields[1]);
    return true;
}

bool ArgList::getArgList(qint64 index, ArgList* value) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, ArgType::ArgList, &begin, &end) || begin + 5 > end)
        return false;
    const qint32 length = readInt32(m_data.constData() + begin + 1);
    if (length < 0 || begin + 5 + length > end)
        return false;
    return fromByteArray(m_data.mid(begin + 5, length), value);
}

// --- editing

void ArgList::clear()
{
    m_itemOffsets.clear();
    m_data.clear();
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= m_itemOffsets.size())
        return false;
    const qint64 begin = m_itemOffsets.at(index);
    const qint64 end = index + 1 < m_itemOffsets.size() ? m_itemOffsets.at(index + 1) : m_data.size();
    const qint64 removed = end - begin;
    m_data.remove(begin, removed);
    m_itemOffsets.removeAt(index);
    for (qint64 i = index; i < m_itemOffsets.size(); ++i)
        m_itemOffsets[i] -= removed;
    return true;
}

bool ArgList::removeLast()
{
    return removeAt(size() - 1);
}

bool ArgList::replaceAt(qint64 index, const ArgList& items)
{
    if (index < 0 || index >= m_itemOffsets.size())
        return false;
    const qint64 begin = m_itemOffsets.at(index);
    const qint64 end = index + 1 < m_itemOffsets.size() ? m_itemOffsets.at(index + 1) : m_data.size();
    const qint64 shift = items.m_data.size() - (end - begin);
    m_data.replace(begin, end - begin, items.m_data);
    QList<qint64> offsets;
    offsets.reserve(m_itemOffsets.size() - 1 + items.m_itemOffsets.size());
    offsets.append(m_itemOffsets.mid(0, index));
    for (qint64 offset : items.m_itemOffsets)
        offsets.append(begin + offset);
    for (qint64 i = index + 1; i < m_itemOffsets.size(); ++i)
        offsets.append(m_itemOffsets.at(i) + shift);
    m_itemOffsets = std::move(offsets);
    return true;
}

bool ArgList::fromByteArray(const QByteArray& bytes, ArgList* out)
{
    QList<qint64> offsets;
    if (!walkList(bytes.constData(), bytes.size(), MaxNestingDepth, &offsets))
        return false;
    out->m_itemOffsets = std::move(offsets);
    out->m_data = bytes;
    return true;
}

// --- text form

// Nested lists recurse through here, so the frames on that path are kept apart from the bulky
// one that renders the other items.
QString ArgList::itemToString(qint64 index) const
{
    const ArgType type = ArgType::fromInt(quint8(m_data.at(m_itemOffsets.at(index))));
    if (type.value() == ArgType::ArgList)
        return nestedItemToString(index);
    return flatItemToString(index, type);
}

QString ArgList::nestedItemToString(qint64 index) const
{
    qint64 begin = 0;
    qint64 end = 0;
    if (!itemBounds(index, ArgType::ArgList, &begin, &end) || begin + 5 > end)
        return QStringLiteral("ArgList[?]");
    const qint32 length = readInt32(m_data.constData() + begin + 1);
    if (length < 0 || begin + 5 + length > end)
        return QStringLiteral("ArgList[?]");
    // The inner list only reads this list's bytes while it renders, so it views them instead of
    // copying them: a copy per level would cost the list's whole size once per nesting level.
    ArgList value;
    if (!fromByteArray(QByteArray::fromRawData(m_data.constData() + begin + 5, length), &value))
        return QStringLiteral("ArgList[?]");
    return value.toString();
}

QString ArgList::flatItemToString(qint64 index, ArgType type) const
{
    const QString name = type.name();
    const auto scalar = [&](auto sample) {
        decltype(sample) value{};
        if (!getScalar(index, type.value(), &value))
            return name + QLatin1String(":?");
        if constexpr (std::is_floating_point_v<decltype(sample)>)
            return name + QLatin1Char(':') + QString::number(double(value), 'g', 6);
        else
            return name + QLatin1Char(':') + QString::number(value);
    };
    const auto numberList = [&](auto sample) {
        QList<decltype(sample)> values;
        if (!getNumberList(index, type.value(), &values))
            return name + QLatin1String("[?]");
        return listText(values);
    };
    const auto fields = [&](int count, const auto& render) {
        qint32 values[4];
        if (!getInt32Fields(index, type.value(), count, values))
            return name + QLatin1String("[?]");
        return name + QLatin1Char('[') + render(values) + QLatin1Char(']');
    };

    switch (type.value()) {
    case ArgType::Bool: {
        bool value = false;
        if (!getBool(index, &value))
            return name + QLatin1String(":?");
        return name + (value ? QLatin1String(":true") : QLatin1String(":false"));
    }
    case ArgType::Int8:
        return scalar(qint8());
    case ArgType::UInt8:
        return scalar(quint8());
    case ArgType::Int16:
        return scalar(qint16());
    case ArgType::UInt16:
        return scalar(quint16());
    case ArgType::Int32:
        return scalar(qint32());
    case ArgType::UInt32:
        return scalar(quint32());
    case ArgType::Int64:
        return scalar(qint64());
    case ArgType::UInt64:
        return scalar(quint64());
    case ArgType::Float:
        return scalar(float());
    case ArgType::Double:
        return scalar(double());
    case ArgType::Int8List:
        return numberList(qint8());
    case ArgType::UInt8List:
        return numberList(quint8());
    case ArgType::Int16List:
        return numberList(qint16());
    case ArgType::UInt16List:
        return numberList(quint16());
    case ArgType::Int32List:
        return numberList(qint32());
    case ArgType::UInt32List:
        return numberList(quint32());
    case ArgType::Int64List:
        return numberList(qint64());
    case ArgType::UInt64List:
        return numberList(quint64());
    case ArgType::FloatList:
        return numberList(float());
    case ArgType::DoubleList:
        return numberList(double());
    case ArgType::ByteArray: {
        QByteArray value;
        if (!getByteArray(index, &value))
            return name + QLatin1String("[?]");
        return ArgListToStringHelper::toStringByteArray(value);
    }
    case ArgType::String: {
        QString value;
        if (!getString(index, &value))
            return name + QLatin1String("[?]");
        return name + QLatin1Char('[') + value + QLatin1Char(']');
    }
    case ArgType::StringList: {
        QList<QString> value;
        if (!getStringList(index, &value))
            return name + QLatin1String("[?]");
        return name + QLatin1Char('[') + value.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case ArgType::Point:
    case ArgType::Size:
        return fields(2, [](const qint32* v) {
            return QString::number(v[0]) + QLatin1String(", ") + QString::number(v[1]);
        });
    case ArgType::Rect:
        return fields(4, [](const qint32* v) {
            return QString::number(v[0]) + QLatin1String(", ") + QString::number(v[1])
                   + QLatin1String(", ") + QString::number(v[2]) + QLatin1Char('x')
                   + QString::number(v[3]);
        });
    default:
        return name + QLatin1String(":?");
    }
}

QString ArgList::toString() const
{
    QString result = QStringLiteral("ArgList[");
    for (qint64 i = 0; i < m_itemOffsets.size(); ++i) {
        if (i > 0)
            result += QLatin1String(", ");
        result += itemToString(i);
    }
    result += QLatin1Char(']');
    return result;
}
