#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// One layer of a scalable video frame. The integer is the sender's own and is forwarded
// unchanged.
class SvcVideoFrameLayer
{
public:
    SvcVideoFrameLayer(const QSize& size, int value, const QByteArray& encodedData)
        : m_size(size)
        , m_value(value)
        , m_encodedData(encodedData)
    {
    }

    QSize size() const { return m_size; }
    qint32 value() const { return m_value; }
    const QByteArray& encodedData() const { return m_encodedData; }

    bool operator==(const SvcVideoFrameLayer& other) const
    {
        return m_size == other.m_size && m_value == other.m_value
               && m_encodedData == other.m_encodedData;
    }
    bool operator!=(const SvcVideoFrameLayer& other) const { return !(*this == other); }

private:
    QSize m_size;
    qint32 m_value;
    QByteArray m_encodedData;
};
