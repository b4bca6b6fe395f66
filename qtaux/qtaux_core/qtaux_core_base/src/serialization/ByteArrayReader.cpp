/*
 * Reads fixed-width numbers and the remaining bytes from a borrowed array, with one cursor shared
 * by all reads. The number methods go through read, which checks the length before it touches the
 * data or moves the cursor.
 */
#include "ByteArrayReader.h"

#include <QtEndian>

ByteArrayReader::ByteArrayReader(const QByteArray* array)
    : m_array(array)
{
}

// The clamp keeps the result from going negative if the array has become shorter than the cursor.
qint64 ByteArrayReader::bytesLeft() const
{
    return qMax<qint64>(0, m_array->size() - m_position);
}

QByteArray ByteArrayReader::readRemaining()
{
    if (bytesLeft() == 0)
        return QByteArray();
    const QByteArray rest = m_array->mid(m_position);
    m_position = m_array->size();
    return rest;
}

template <typename T>
bool ByteArrayReader::read(T* out)
{
    if (bytesLeft() < qint64(sizeof(T)))
        return false;
    *out = qFromLittleEndian<T>(m_array->constData() + m_position);
    m_position += sizeof(T);
    return true;
}

// A stored 0 and a failed read look the same here; bytesLeft tells them apart beforehand.
qint16 ByteArrayReader::readInt16()
{
    qint16 value = 0;
    return read(&value) ? value : 0;
}

bool ByteArrayReader::readUInt16(quint16* out)
{
    return read(out);
}

bool ByteArrayReader::readInt64(qint64* out)
{
    return read(out);
}

qint64 ByteArrayReader::readInt64()
{
    qint64 value = 0;
    return read(&value) ? value : 0;
}
