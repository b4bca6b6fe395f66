/*
 * Stores typed values directly in serialised form and reads, edits and prints them from those
 * bytes. An appender notes the offset of the coming tag byte in m_itemOffsets, then adds tag and
 * payload to m_data. The two members must change together, because a getter finds an item by its
 * offset and takes the next offset as its end. Serialised input enters through fromByteArray(),
 * which installs bytes and offsets only after walkList() has accepted the whole input. The text
 * writer steps through the same bytes with itemEnd() and does not need the offsets.
 */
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

// Says how the end of an item is found: from the tag alone, from an element count times a width,
// from a byte length, or by stepping over each string in turn.
enum class Layout { Unsupported, Fixed, Counted, Nested, StringList };

struct ItemLayout
{
    Layout layout;
    // Payload width for fixed items, element width for counted ones.
    int width;
};

// Both the check of input and the text form rely on this table. A tag without an entry makes
// itemEnd() return -1, and walkList() then rejects the whole list. The widths must agree with the
// sizes the appenders write and the getters read.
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
    // Point and Size are two 32-bit fields, 4 + 4 bytes; Rect has four, hence its 16.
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
    // Items are packed without padding, so the address is often unaligned; this Qt function reads
    // from such addresses too.
    return qFromLittleEndian<qint32>(at);
}

// Where the item whose tag is at data[p] ends, or -1 when it does not fit in data[0, n) or its
// tag is not one the format stores. A nested list is not looked into. All positions are 64-bit,
// so no count from the input can wrap them.
qint64 itemEnd(const char* data, qint64 n, qint64 p)
{
    const ItemLayout item = layoutOf(ArgType::fromInt(qint8(data[p])).value());
    qint64 end = 0;
    switch (item.layout) {
    case Layout::Unsupported:
        return -1;
    case Layout::Fixed:
        // A 4-byte value with its tag at 10 ends at 10 + 1 + 4 = 15. Whether that lies within n is
        // tested once, at the return.
        end = p + 1 + item.width;
        break;
    case Layout::Counted:
    case Layout::Nested: {
        // The tag and the four count bytes must be present before the count may be read.
        if (p + 5 > n)
            return -1;
        const qint32 count = readInt32(data + p + 1);
        if (count < 0)
            return -1;
        // A nested list stores its length in bytes, so its factor is 1. Three 2-byte elements at p
        // = 0 end at 5 + 3 * 2 = 11. The count is widened before the multiplication, since
        // 0x7FFFFFFF * 8 does not fit in 32 bits.
        end = p + 5 + qint64(count) * (item.layout == Layout::Nested ? 1 : item.width);
        break;
    }
    case Layout::StringList: {
        if (p + 5 > n)
            return -1;
        const qint32 count = readInt32(data + p + 1);
        qint64 q = p + 5;
        // Every string costs at least its 4 length bytes, so the loop ends after n / 4 steps.
        for (qint32 i = 0; i < count; ++i) {
            if (q + 4 > n)
                return -1;
            const qint32 length = readInt32(data + q);
            if (length < 0)
                return -1;
            // The step may land beyond n. The next round's q + 4 test catches that, or the test at
            // the return after the last string.
            q += 4 + qint64(length);
        }
        end = q;
        break;
    }
    }
    return end > n ? -1 : end;
}

// Checks that data[0, n) is a complete serialised list and collects the item offsets when asked.
// A nested list is allowed while depthLeft is above zero.
bool walkList(const char* data, qint64 n, int depthLeft, QList<qint64>* offsets)
{
    // An empty range is accepted as an empty list. The loop ends because itemEnd() returns either
    // -1 or a position beyond p.
    qint64 p = 0;
    while (p < n) {
        // The offset is added before the item is checked, so after a failure the collected offsets
        // are of no use; fromByteArray() drops them.
        if (offsets != nullptr)
            offsets->append(p);
        const qint64 end = itemEnd(data, n, p);
        if (end < 0)
            return false;
        // The nested payload starts after the tag and the 4 length bytes. Its offsets aren't
        // collected, since m_itemOffsets covers top-level items only. Starting with depthLeft 64,
        // lists at levels 1 to 64 pass and one at level 65 fails.
        if (quint8(data[p]) == ArgType::ArgList
            && (depthLeft <= 0 || !walkList(data + p + 5, end - p - 5, depthLeft - 1, nullptr)))
            return false;
        p = end;
    }
    return true;
}

}  // namespace

// --- appending

void ArgList::beginItem(ArgType::Value tag)
{
    // The offset has to be taken before the tag is added. The caller must then append a complete
    // payload, or every later item is read from the wrong place.
    m_itemOffsets.append(m_data.size());
    m_data.append(char(tag));
}

template <typename T>
void ArgList::appendScalar(ArgType::Value tag, T value)
{
    // The payload length follows from T alone, so T must match the tag's width in layoutOf(). The
    // qint32 value 1 becomes the tag and the bytes 01 00 00 00.
    beginItem(tag);
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    m_data.append(bytes, sizeof(T));
}

qint32 ArgList::appendCount(ArgType::Value tag, qint64 count)
{
    // Writes only the count, not the tag, which serves the log message here. Callers must go on
    // with the returned number and not their own: it is 0 after a refusal, and elements written
    // behind a stored 0 would be taken for further items.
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
    // The old size marks where the elements go. data() is called only after resize(), which may
    // move the buffer, and the whole block is then converted in place.
    const qsizetype start = m_data.size();
    m_data.resize(start + qsizetype(count) * qsizetype(sizeof(T)));
    qToLittleEndian<T>(values.constData(), count, m_data.data() + start);
}

void ArgList::appendBool(bool value)
{
    // Written as one byte, 0 or 1.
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
    // A set is stored like a plain list, so getInt64List() reads it back.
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
        // With a count over the limit, appendCount() logs the refusal and stores 0, which
        // completes the item as an empty string.
        appendCount(ArgType::String, value.size());
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    // The stored length is that of the UTF-8 bytes, not of the QString: "é" is one code unit but
    // is stored with length 2.
    if (appendCount(ArgType::String, utf8.size()) > 0)
        m_data.append(utf8);
}

void ArgList::appendStringList(const QList<QString>& values)
{
    // Strings inside the list have a length but no tag. {"a", "bc"} takes 1 + 4 bytes for tag and
    // count, then 4 + 1 and 4 + 2, 16 bytes in all.
    beginItem(ArgType::StringList);
    const qint32 count = appendCount(ArgType::StringList, values.size());
    for (qint32 i = 0; i < count; ++i) {
        const QString& value = values.at(i);
        if (value.size() > MaxItemCount) {
            // The refused string stays in the list as an empty one. Leaving it out would make the
            // list shorter than the count already written.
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
    // Width comes first, then height; getSize() relies on this order.
    qToLittleEndian<qint32>(value.width(), bytes);
    qToLittleEndian<qint32>(value.height(), bytes + 4);
    m_data.append(bytes, 8);
}

void ArgList::appendArgList(const ArgList& value)
{
    // Taken before the tag byte goes in, so that a list can be appended to itself.
    const QByteArray inner = value.m_data;
    beginItem(ArgType::ArgList);
    // An inner list that is too long skips the depth check and is refused by appendCount() below,
    // with the message about size. The check starts one level lower than in fromByteArray()
    // because the inner list moves down a level, so whatever is stored here can be read back by
    // that method.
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
    // With an empty list every index fails here, so a getter needs no check of its own.
    if (index < 0 || index >= m_itemOffsets.size())
        return false;
    // Items lie back to back, so this one ends where the next begins, and the last one ends with
    // m_data.
    const qint64 b = m_itemOffsets.at(index);
    // Where char is signed, a tag above 127 would turn negative without the cast and never match.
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
    // The value lies directly behind the tag and must end within this item, not merely within
    // m_data.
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
    // Done in 64 bits so that a large count can't wrap. It must come before the allocation below,
    // which is thereby limited by the bytes the item really has.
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
    // A fixed item stores no count, so the caller names the number of fields and must supply an
    // array of at least that size.
    if (!itemBounds(index, tag, &begin, &end) || begin + 1 + 4 * count > end)
        return false;
    qFromLittleEndian<qint32>(m_data.constData() + begin + 1, count, fields);
    return true;
}

bool ArgList::getBool(qint64 index, bool* value) const
{
    // Read as a number first, so that any nonzero byte counts as true, not just the 1 that
    // appendBool() writes.
    quint8 byte = 0;
    if (!getScalar(index, ArgType::Bool, &byte))
        return false;
    *value = byte != 0;
    return true;
}

bool ArgList::getInt8(qint64 index, qint8* value) const
{
    // The numeric getters differ only in tag and value type. The type must have the width
    // layoutOf() gives for the tag, or the wrong number of bytes is read.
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
    // The class has no appender for this type; such an item gets into a list through
    // fromByteArray().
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
    // The length is checked again before it is used, so that mid() can't reach into the next item
    // or silently return fewer bytes.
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
    // This counts UTF-8 bytes, not characters. Malformed UTF-8 is no failure: fromUtf8() puts
    // replacement characters in its place.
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
    // Gathered in a local list because a later string can still fail; *value must not be left half
    // filled.
    QList<QString> result;
    qint64 q = begin + 5;
    for (qint32 i = 0; i < count; ++i) {
        if (q + 4 > end)
            return false;
        const qint32 length = readInt32(data + q);
        if (length < 0 || q + 4 + length > end)
            return false;
        result.append(QString::fromUtf8(data + q + 4, length));
        // Moves past the length field and the bytes to the next string's length.
        q += 4 + qint64(length);
    }
    *value = std::move(result);
    return true;
}

bool ArgList::getSize(qint64 index, QSize* value) const
{
    qint32 fields[2];
    // The type check and the bounds check both happen in this call; fields is filled only when it
    // succeeds.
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
    // Offsets of nested items aren't kept, so the inner bytes are walked anew on each call. The
    // cost grows with the size of the inner list; fetch it once when reading several of its items.
    return fromByteArray(m_data.mid(begin + 5, length), value);
}

// --- editing

void ArgList::clear()
{
    // Offsets and bytes go together; offsets left behind would point into an empty buffer.
    m_itemOffsets.clear();
    m_data.clear();
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= m_itemOffsets.size())
        return false;
    // Both bounds are read before anything is removed, since the end comes from the next item's
    // offset.
    const qint64 begin = m_itemOffsets.at(index);
    const qint64 end = index + 1 < m_itemOffsets.size() ? m_itemOffsets.at(index + 1) : m_data.size();
    const qint64 removed = end - begin;
    m_data.remove(begin, removed);
    m_itemOffsets.removeAt(index);
    // The items behind the gap moved forward by the removed bytes. With offsets 0, 5, 7, removing
    // index 1 takes out 2 bytes, and the old 7 becomes 5.
    for (qint64 i = index; i < m_itemOffsets.size(); ++i)
        m_itemOffsets[i] -= removed;
    return true;
}

bool ArgList::removeLast()
{
    // For an empty list the index is -1, which removeAt() refuses.
    return removeAt(size() - 1);
}

bool ArgList::fromByteArray(const QByteArray& bytes, ArgList* out)
{
    // Kept apart from *out until the walk has succeeded, so a rejected input changes nothing.
    // Empty input succeeds and gives an empty list.
    QList<qint64> offsets;
    if (!walkList(bytes.constData(), bytes.size(), MaxNestingDepth, &offsets))
        return false;
    out->m_itemOffsets = std::move(offsets);
    out->m_data = bytes;
    return true;
}

// --- text form

namespace {

// Renders straight from the serialised bytes and reads only what it shows, so that a peer's
// list of millions of items or one huge string costs a bounded line and bounded time.
class ListTextWriter
{
public:
    // The set is not copied and must outlive the writer; null hides nothing.
    explicit ListTextWriter(const FlatSet<qint64>* hiddenIndexes)
        : m_hiddenIndexes(hiddenIndexes)
    {
    }

    // Moves the text out, so it is to be called once, after writeList().
    QString take() { return std::move(m_text); }

    void writeList(const char* data, qint64 n, int depth)
    {
        m_text += QLatin1String("ArgList[");
        qint64 p = 0;
        qint64 index = 0;
        while (p < n) {
            // Both limits are tested before an item is written, never in the middle of one. The
            // items left over are counted by stepping over them, without rendering: 70 short items
            // give 64 and "... 6 more items". A nested list may start with the budget already
            // spent, and then index is 0 and no comma is needed.
            if (index >= ArgList::TextMaxItems || !budgetLeft()) {
                qint64 left = 0;
                for (qint64 q = p; q >= 0 && q < n; q = itemEnd(data, n, q))
                    ++left;
                writeCut(index > 0 ? ", " : "", left, "items");
                break;
            }
            if (index > 0)
                m_text += QLatin1String(", ");
            const qint64 end = itemEnd(data, n, p);
            // The hidden indexes refer to the outermost list only. Without the depth test, items
            // at the same index in nested lists would be hidden too.
            const bool hidden = depth == 0 && m_hiddenIndexes != nullptr && m_hiddenIndexes->contains(index);
            writeItem(data, p, end, hidden, depth);
            // Without an end the next item's position is unknown, so the list stops here.
            if (end < 0)
                break;
            p = end;
            ++index;
        }
        m_text += QLatin1Char(']');
    }

private:
    bool budgetLeft() const { return m_text.size() < ArgList::TextBudget; }

    void writeCut(const char* separator, qint64 left, const char* what)
    {
        m_text += QLatin1String(separator) + QLatin1String("... ") + QString::number(left) + QLatin1String(" more ") + QLatin1String(what);
    }

    // At most TextMaxStringBytes of the UTF-8 bytes, cut at a character boundary.
    void writeString(const char* bytes, qint32 length)
    {
        // Takes the smallest of the length, the 256-byte limit and the remaining budget, the last
        // counted as at least 1. With 4000 characters written and 1000 ASCII bytes to show, 96 are
        // shown and 904 reported as left out.
        qint64 shown = qMin<qint64>(length, qMin<qint64>(ArgList::TextMaxStringBytes,
                                                          qMax<qint64>(ArgList::TextBudget - m_text.size(), 1)));
        // A byte of the form 10xxxxxx continues a UTF-8 character, so a cut before it would split
        // that character. For "é" (C3 A9) cut at 1, shown drops to 0. The test against length
        // keeps bytes[shown] inside the string.
        while (shown > 0 && shown < length && (quint8(bytes[shown]) & 0xC0) == 0x80)
            --shown;
        m_text += QString::fromUtf8(bytes, shown);
        if (shown < length)
            writeCut(shown > 0 ? " " : "", length - shown, "bytes");
    }

    // end is -1 when the item cannot be decoded.
    void writeItem(const char* data, qint64 p, qint64 end, bool hidden, int depth)
    {
        const ArgType type = ArgType::fromInt(quint8(data[p]));
        const ItemLayout item = layoutOf(type.value());
        const QString name = type.name();
        // Decides only how an unreadable item is marked: ":?" after the name of a single value,
        // "[?]" after that of a composite one.
        const bool scalar = item.layout == Layout::Unsupported
                            || (item.layout == Layout::Fixed && type.value() != ArgType::Point
                                && type.value() != ArgType::Size && type.value() != ArgType::Rect);
        // Must come before any read through at, because without a valid end the payload may not be
        // there.
        if (end < 0 || item.layout == Layout::Unsupported) {
            m_text += name + (scalar ? QLatin1String(":?") : QLatin1String("[?]"));
            return;
        }
        const char* at = data + p + 1;
        if (hidden) {
            // For a fixed item this is its width in bytes. Otherwise it is the stored number:
            // elements, bytes of a string or nested list, or strings of a string list.
            const qint64 size = item.layout == Layout::Fixed ? item.width : readInt32(at);
            m_text += name + QLatin1String(".size()=") + QString::number(size);
            return;
        }
        switch (item.layout) {
        case Layout::Unsupported:
            break;
        case Layout::Fixed:
            writeFixed(type, name, at);
            break;
        case Layout::Counted:
            if (type.value() == ArgType::String) {
                m_text += name + QLatin1Char('[');
                writeString(at + 4, readInt32(at));
                m_text += QLatin1Char(']');
            } else {
                // Number lists and byte arrays are handed on still serialised, together with their
                // element count.
                m_text += ArgListToStringHelper::toStringStored(type.value(), at + 4, readInt32(at));
            }
            break;
        case Layout::Nested:
            // The range passed is the payload without tag and length. The text goes into the same
            // m_text, so nested lists draw on the same budget.
            writeList(at + 4, end - p - 5, depth + 1);
            break;
        case Layout::StringList: {
            m_text += name + QLatin1Char('[');
            const qint32 count = readInt32(at);
            const char* q = at + 4;
            for (qint32 i = 0; i < count; ++i) {
                // The count is known, so the number left out needs no walk over the remaining
                // strings.
                if (i >= ArgList::TextMaxItems || !budgetLeft()) {
                    writeCut(i > 0 ? ", " : "", count - i, "items");
                    break;
                }
                if (i > 0)
                    m_text += QLatin1String(", ");
                // No bounds checks are needed in this loop: a valid end means itemEnd() has
                // already stepped over all these strings.
                const qint32 length = readInt32(q);
                writeString(q + 4, length);
                q += 4 + qint64(length);
            }
            m_text += QLatin1Char(']');
            break;
        }
        }
    }

    void writeFixed(ArgType type, const QString& name, const char* at)
    {
        // The argument only carries the type, which sets how many bytes are read; its value is not
        // used.
        const auto number = [&](auto sample) {
            const auto value = qFromLittleEndian<decltype(sample)>(at);
            // Floating-point values are shown with six significant digits, so 3.14159265 appears
            // as 3.14159 and the text can't restore the exact value.
            if constexpr (std::is_floating_point_v<decltype(sample)>)
                m_text += name + QLatin1Char(':') + QString::number(double(value), 'g', 6);
            else
                m_text += name + QLatin1Char(':') + QString::number(value);
        };
        const auto field = [&](int i) { return QString::number(readInt32(at + 4 * i)); };
        switch (type.value()) {
        case ArgType::Bool:
            m_text += name + (at[0] != 0 ? QLatin1String(":true") : QLatin1String(":false"));
            break;
        case ArgType::Int8:
            number(qint8());
            break;
        case ArgType::UInt8:
            number(quint8());
            break;
        case ArgType::Int16:
            number(qint16());
            break;
        case ArgType::UInt16:
            number(quint16());
            break;
        case ArgType::Int32:
            number(qint32());
            break;
        case ArgType::UInt32:
            number(quint32());
            break;
        case ArgType::Int64:
            number(qint64());
            break;
        case ArgType::UInt64:
            number(quint64());
            break;
        case ArgType::Float:
            number(float());
            break;
        case ArgType::Double:
            number(double());
            break;
        case ArgType::Point:
        case ArgType::Size:
            m_text += name + QLatin1Char('[') + field(0) + QLatin1String(", ") + field(1) + QLatin1Char(']');
            break;
        case ArgType::Rect:
            // The fields 1, 2, 30, 40 appear as "[1, 2, 30x40]".
            m_text += name + QLatin1Char('[') + field(0) + QLatin1String(", ") + field(1) + QLatin1String(", ")
                      + field(2) + QLatin1Char('x') + field(3) + QLatin1Char(']');
            break;
        default:
            m_text += name + QLatin1String(":?");
            break;
        }
    }

    const FlatSet<qint64>* m_hiddenIndexes;
    QString m_text;
};

}  // namespace

QString ArgList::toString() const
{
    ListTextWriter writer(nullptr);
    writer.writeList(m_data.constData(), m_data.size(), 0);
    return writer.take();
}

QString ArgList::toString(const FlatSet<qint64>& hiddenIndexes) const
{
    // The writer keeps only the address of the set, which is enough because it lives no longer
    // than this call.
    ListTextWriter writer(&hiddenIndexes);
    writer.writeList(m_data.constData(), m_data.size(), 0);
    return writer.take();
}
