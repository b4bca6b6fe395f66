#pragma once

#include "ArgType.h"
#include "FlatSet.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

// The typed binary value list that carries every message body and stored record. Its storage is
// its serialised form: items back to back, each a tag byte and a little-endian payload.
// m_itemOffsets holds the position of every item's tag byte, so reads by index are
// constant-time.
//
// A count or length that does not fit the format's signed 32-bit fields, or a nested list deeper
// than MaxNestingDepth, cannot be stored: the appender logs it and appends an empty item of the
// same type instead, so later items keep their indexes and the list stays readable.
class ArgList
{
public:
    // Levels of lists inside lists that a list may hold; the outermost list is level 0. The check
    // of peer input recurses once per level, and this keeps it far inside any thread's stack.
    static constexpr int MaxNestingDepth = 64;
    // The largest count or byte length an item can carry.
    static constexpr qint64 MaxItemCount = 0x7FFFFFFF;
    // Bounds of the text form, which logs peer input: the UTF-8 bytes shown of each string, the
    // items shown of each list or string list, and the characters of items a whole line may
    // spend, shared by its nested lists. A line ends within the budget plus one item and the
    // closing marks of its open lists.
    static constexpr int TextMaxStringBytes = 256;
    static constexpr int TextMaxItems = 64;
    static constexpr int TextBudget = 4096;

    void appendBool(bool value);
    void appendInt8(qint8 value);
    void appendInt16(qint16 value);
    void appendUInt16(quint16 value);
    void appendInt32(qint32 value);
    void appendUInt32(quint32 value);
    void appendInt64(qint64 value);
    void appendDouble(double value);
    void appendInt8List(const QList<qint8>& values);
    void appendInt16List(const QList<qint16>& values);
    void appendInt64List(const QList<qint64>& values);
    void appendInt64List(const FlatSet<qint64>& values);
    void appendByteArray(const QByteArray& value);
    void appendString(const QString& value);
    void appendStringList(const QList<QString>& values);
    void appendSize(const QSize& value);
    void appendArgList(const ArgList& value);

    // Each getter returns false and leaves *value untouched when the index is out of range or
    // the item has another type; there is no conversion between types.
    bool getBool(qint64 index, bool* value) const;
    bool getInt8(qint64 index, qint8* value) const;
    bool getInt16(qint64 index, qint16* value) const;
    bool getUInt16(qint64 index, quint16* value) const;
    bool getInt32(qint64 index, qint32* value) const;
    bool getUInt32(qint64 index, quint32* value) const;
    bool getInt64(qint64 index, qint64* value) const;
    bool getDouble(qint64 index, double* value) const;
    bool getInt8List(qint64 index, QList<qint8>* value) const;
    bool getUInt8List(qint64 index, QList<quint8>* value) const;
    bool getInt16List(qint64 index, QList<qint16>* value) const;
    bool getUInt16List(qint64 index, QList<quint16>* value) const;
    bool getInt32List(qint64 index, QList<qint32>* value) const;
    bool getUInt32List(qint64 index, QList<quint32>* value) const;
    bool getInt64List(qint64 index, QList<qint64>* value) const;
    bool getUInt64List(qint64 index, QList<quint64>* value) const;
    bool getFloatList(qint64 index, QList<float>* value) const;
    bool getDoubleList(qint64 index, QList<double>* value) const;
    bool getByteArray(qint64 index, QByteArray* value) const;
    bool getString(qint64 index, QString* value) const;
    bool getStringList(qint64 index, QList<QString>* value) const;
    bool getSize(qint64 index, QSize* value) const;
    bool getArgList(qint64 index, ArgList* value) const;

    QByteArray data() const { return m_data; }
    qint64 size() const { return m_itemOffsets.size(); }
    void clear();
    bool removeAt(qint64 index);
    bool removeLast();

    // Accepts the bytes only when every item, nested lists included, is complete and well
    // formed and nothing is left over; on success the list shares the caller's buffer. On
    // failure *out is left as it was.
    static bool fromByteArray(const QByteArray& bytes, ArgList* out);

    // One line of text; cuts are marked with what they left out ("... 12 more items").
    QString toString() const;
    // The same with the top-level items at hiddenIndexes shown by type and size only
    // ("String.size()=12"), for lists that carry a password, key or token.
    QString toString(const FlatSet<qint64>& hiddenIndexes) const;

private:
    void beginItem(ArgType::Value tag);
    template <typename T>
    void appendScalar(ArgType::Value tag, T value);
    template <typename T>
    void appendNumberList(ArgType::Value tag, const QList<T>& values);
    qint32 appendCount(ArgType::Value tag, qint64 count);

    // The bounds of the item's bytes, when the index is valid and the item carries the tag.
    bool itemBounds(qint64 index, ArgType::Value tag, qint64* begin, qint64* end) const;
    template <typename T>
    bool getScalar(qint64 index, ArgType::Value tag, T* value) const;
    template <typename T>
    bool getNumberList(qint64 index, ArgType::Value tag, QList<T>* value) const;
    bool getInt32Fields(qint64 index, ArgType::Value tag, int count, qint32* fields) const;

    QList<qint64> m_itemOffsets;
    QByteArray m_data;
};
