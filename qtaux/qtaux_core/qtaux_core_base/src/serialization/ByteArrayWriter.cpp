/*
 * Appends numbers and raw bytes to one growing array, with no tags, lengths or padding between
 * them, so a reader must know the layout.
 */
#include "ByteArrayWriter.h"

#include <QtEndian>

// The low byte comes first on every platform: qint16 0x0102 is appended as 02 01.
template <typename T>
void ByteArrayWriter::write(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    m_bytes.append(bytes, sizeof(T));
}

void ByteArrayWriter::writeInt8(qint8 value)
{
    write(value);
}

void ByteArrayWriter::writeInt16(qint16 value)
{
    write(value);
}

void ByteArrayWriter::writeUInt16(quint16 value)
{
    write(value);
}

void ByteArrayWriter::writeInt64(qint64 value)
{
    write(value);
}

void ByteArrayWriter::writeByteArray(const QByteArray& bytes)
{
    m_bytes.append(bytes);
}
