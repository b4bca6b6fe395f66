#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstring>
#include <functional>

// A sequential device that hands out what was fed to it and announces every feed at once.
class FeedDevice : public QIODevice
{
public:
    FeedDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void feed(const QByteArray& bytes)
    {
        m_buffer += bytes;
        m_fedTotal += bytes.size();
        emit readyRead();
    }

    // Bytes fed since the start.
    qint64 fedTotal() const { return m_fedTotal; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return m_buffer.contains('\n') || QIODevice::canReadLine(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_buffer.size());
        // QIODevice::skip() reads nothing into no buffer at the end.
        if (n <= 0)
            return 0;
        std::memcpy(data, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        return n;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_buffer;
    qint64 m_fedTotal = 0;
};

enum class FeedCut { Whole, ByteByByte, ChosenByInput };

// Feeds the bytes whole, a byte at a time, or in pieces of 1 to maxPieceSize bytes whose sizes a
// generator seeded with the bytes themselves draws. afterFeed runs after each piece; false stops.
inline void feedInCuts(FeedDevice* device, const QByteArray& data, FeedCut cut, qsizetype maxPieceSize,
                       const std::function<bool()>& afterFeed)
{
    quint32 state = 2166136261u;
    for (const char c : data)
        state = (state ^ quint8(c)) * 16777619u;
    for (qsizetype at = 0; at < data.size();) {
        qsizetype size = data.size();
        if (cut == FeedCut::ByteByByte) {
            size = 1;
        } else if (cut == FeedCut::ChosenByInput) {
            state = state * 1103515245u + 12345u;
            size = 1 + qsizetype((state >> 8) % quint32(maxPieceSize));
        }
        size = qMin(size, data.size() - at);
        device->feed(data.mid(at, size));
        at += size;
        if (!afterFeed())
            return;
    }
}
