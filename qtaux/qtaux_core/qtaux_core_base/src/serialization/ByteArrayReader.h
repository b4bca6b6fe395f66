#pragma once

#include <QByteArray>
#include <QtGlobal>

// Reads untagged little-endian numbers and raw bytes at a cursor, for fixed layouts that are not
// value lists. A read past the end consumes nothing: value forms give 0, flag forms false.
class ByteArrayReader
{
public:
    // Borrows the array; the caller keeps it alive and unchanged while reading.
    explicit ByteArrayReader(const QByteArray* array);
    ByteArrayReader(const ByteArrayReader&) = delete;
    ByteArrayReader& operator=(const ByteArrayReader&) = delete;

    qint64 bytesLeft() const;
    QByteArray readRemaining();
    qint16 readInt16();
    bool readUInt16(quint16* out);
    bool readInt64(qint64* out);
    qint64 readInt64();

private:
    template <typename T>
    bool read(T* out);

    const QByteArray* m_array;
    qint64 m_position = 0;
};
