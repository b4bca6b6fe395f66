// Reply lines must not depend on how the bytes are cut into reads: the input is read whole, byte
// by byte and in chunks chosen by the input itself, and the three must give the same lines, each
// with a code in 200..599.

#include "SmtpLineReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using email_kit_impl::SmtpLine;
using email_kit_impl::SmtpLineReader;

namespace {

// A sequential device that hands out what was fed to it and announces every feed at once.
class FeedDevice : public QIODevice
{
public:
    FeedDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void feed(const QByteArray& bytes)
    {
        m_buffer += bytes;
        emit readyRead();
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return m_buffer.contains('\n') || QIODevice::canReadLine(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_buffer.size());
        memcpy(data, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        return n;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_buffer;
};

struct Line
{
    bool isLastLine;
    int code;
    QString keyword;
    QString parameters;

    bool operator==(const Line& other) const
    {
        return isLastLine == other.isLastLine && code == other.code && keyword == other.keyword
               && parameters == other.parameters;
    }
};

enum class Cut { Whole, ByteByByte, ChosenByInput };

// Chosen cuts come from a generator seeded by the input, up to a little beyond the line bound so
// that over-long lines arrive in pieces too.
QList<Line> readLines(const QByteArray& bytes, Cut cut)
{
    FeedDevice device;
    SmtpLineReader reader(&device, nullptr);
    QList<Line> lines;
    QObject::connect(&reader, &SmtpLineReader::ready, [&lines](const SmtpLine& line) {
        lines.append({line.isLastLine(), line.code(), line.keyword(), line.parameters()});
    });
    quint64 state = 14695981039346656037ULL;
    for (const char c : bytes)
        state = (state ^ quint8(c)) * 1099511628211ULL;
    qsizetype position = 0;
    while (position < bytes.size()) {
        qsizetype size = bytes.size();
        if (cut == Cut::ByteByByte) {
            size = 1;
        } else if (cut == Cut::ChosenByInput) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            size = qsizetype((state >> 33) % quint64(SmtpLineReader::MaxLineLength + 64)) + 1;
        }
        device.feed(bytes.mid(position, size));
        position += size;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<Line> whole = readLines(bytes, Cut::Whole);
    for (const Line& line : whole) {
        if (line.code < 200 || line.code > 599)
            abort();
    }
    if (readLines(bytes, Cut::ByteByByte) != whole || readLines(bytes, Cut::ChosenByInput) != whole)
        abort();
    return 0;
}
