#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// An encoded audio frame with an RTP-style sequence number and media timestamp. The server
// copies it between messages without decoding it.
class CalyteAudioFrame
{
public:
    // The null frame.
    CalyteAudioFrame() = default;
    CalyteAudioFrame(const QByteArray& encodedData, unsigned short rtpSequenceNumber,
                     unsigned int rtpTimestamp);

    bool isNull() const { return m_isNull; }
    const QByteArray& encodedData() const { return m_encodedData; }
    quint16 rtpSequenceNumber() const { return m_rtpSequenceNumber; }
    quint32 rtpTimestamp() const { return m_rtpTimestamp; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_encodedData;
    quint16 m_rtpSequenceNumber = 0;
    quint32 m_rtpTimestamp = 0;
};
