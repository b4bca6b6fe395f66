#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// An encoded audio frame of the older form, numbered by a sequence number and stamped with the
// sender's wall clock. The server copies it between messages without decoding it.
class OldCalyteAudioFrame
{
public:
    // The null frame.
    OldCalyteAudioFrame() = default;
    OldCalyteAudioFrame(const QByteArray& encodedData, long long sequenceNumber,
                        long long timestampUtcMillis);

    bool isNull() const { return m_isNull; }
    const QByteArray& encodedData() const { return m_encodedData; }
    qint64 sequenceNumber() const { return m_sequenceNumber; }
    qint64 timestampUtcMillis() const { return m_timestampUtcMillis; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_encodedData;
    qint64 m_sequenceNumber = -1;
    qint64 m_timestampUtcMillis = -1;
};
