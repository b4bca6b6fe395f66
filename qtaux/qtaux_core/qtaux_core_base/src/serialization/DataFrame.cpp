#include "DataFrame.h"

#include <QDebug>
#include <QtEndian>

DataFrame::DataFrame(const QByteArray& data)
    : m_isNull(false)
    , m_payload(data)
{
}

qint32 DataFrame::checksum(const QByteArray& payload)
{
    // Unsigned arithmetic gives the two's-complement wrap-around without signed overflow.
    quint32 h = 0;
    for (const char byte : payload)
        h = h * 31u + quint32(qint32(qint8(byte)));
    return qint32(h);
}

QByteArray DataFrame::toByteArray() const
{
    if (m_payload.size() > 0x7FFFFFFF) {
        qCritical() << "Cannot frame a payload of" << m_payload.size() << "bytes";
        return QByteArray();
    }
    QByteArray frame;
    frame.reserve(HeaderSize + m_payload.size());
    frame.append(DataFrameSignature, SignatureSize);
    char numbers[8];
    qToLittleEndian<qint32>(qint32(m_payload.size()), numbers);
    qToLittleEndian<qint32>(checksum(m_payload), numbers + 4);
    frame.append(numbers, 8);
    frame.append(m_payload);
    return frame;
}

DataFrame DataFrame::readFrom(QByteArray* buffer, int maxDataLength)
{
    const QByteArray signature = QByteArray::fromRawData(DataFrameSignature, SignatureSize);
    // Everything before 'start' is consumed; it is cut off once, on the way out.
    qsizetype start = 0;
    DataFrame result;
    for (;;) {
        const qsizetype size = buffer->size();
        if (start == size)
            break;
        const qsizetype found = buffer->indexOf(signature, start);
        if (found < 0) {
            if (size - start > MaxBytesWithoutSignature) {
                qCritical() << "No data frame signature in" << (size - start)
                            << "bytes. All but the last" << (SignatureSize - 1)
                            << "bytes will be ignored.";
                start = size - (SignatureSize - 1);
            }
            break;
        }
        if (found > start) {
            qCritical() << "Data frame signature " << DataFrameSignature << " found at index"
                        << (found - start)
                        << " while expected at zero index. All previous data will be ignored.";
            start = found;
        }
        if (size - start < HeaderSize)
            break;
        const char* header = buffer->constData() + start;
        const qint32 length = qFromLittleEndian<qint32>(header + SignatureSize);
        if (length < 0 || length > maxDataLength) {
            qCritical() << "Invalid dataLength: " << length;
            start += SignatureSize;
            continue;
        }
        if (size - start < HeaderSize + qsizetype(length))
            break;
        const qint32 stored = qFromLittleEndian<qint32>(header + SignatureSize + 4);
        const QByteArray payload = buffer->mid(start + HeaderSize, length);
        start += HeaderSize + qsizetype(length);
        const qint32 computed = checksum(payload);
        if (computed == stored)
            result = DataFrame(payload);
        else
            qCritical() << "Wrong checksum: " << computed << ", while" << stored << "expected";
        break;
    }
    if (start > 0)
        buffer->remove(0, start);
    return result;
}
