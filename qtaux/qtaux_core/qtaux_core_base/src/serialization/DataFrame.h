#pragma once

#include <QByteArray>
#include <QtGlobal>

// One message of a framed TCP stream: signature, little-endian int32 payload length, int32
// payload checksum, payload. The signature lets a receiver find its place again after garbage.
class DataFrame
{
public:
    static constexpr char DataFrameSignature[] = "XPDEVDF:";
    static constexpr int SignatureSize = 8;
    static constexpr int HeaderSize = 16;
    // A buffer without a signature keeps only its last SignatureSize - 1 bytes (they may begin a
    // signature split across reads), so no byte is searched twice and garbage cannot pile up.
    // A call logs such a drop only above this size, so that garbage trickled in a few bytes per
    // read cannot cost a log line per read.
    static constexpr int LoggedBytesWithoutSignature = 256;

    DataFrame() = default;
    explicit DataFrame(const QByteArray& data);

    bool isNull() const { return m_isNull; }
    QByteArray data() const { return m_payload; }
    // Empty (and logged) for a payload whose length does not fit the int32 length field.
    QByteArray toByteArray() const;

    static qint32 checksum(const QByteArray& payload);

    // Takes at most one complete, intact frame off the front of the receive buffer; the null
    // frame when there is none yet or the frame was damaged. Bytes before a signature, headers
    // with a negative or too large length, and frames with a wrong checksum are dropped. A call
    // writes at most one critical line: the first drop's, with the totals when there were more.
    static DataFrame readFrom(QByteArray* buffer, int maxDataLength);

private:
    bool m_isNull = true;
    QByteArray m_payload;
};
