#pragma once

#include <QByteArray>
#include <QtGlobal>

// Writes untagged little-endian numbers and raw bytes, for fixed layouts that are not value
// lists.
class ByteArrayWriter
{
public:
    void writeInt8(qint8 value);
    void writeInt16(qint16 value);
    void writeUInt16(quint16 value);
    void writeInt64(qint64 value);
    // The bytes as they are, with no length in front.
    void writeByteArray(const QByteArray& bytes);

    // The bytes written so far.
    QByteArray data() const { return m_bytes; }

private:
    template <typename T>
    void write(T value);

    QByteArray m_bytes;
};
