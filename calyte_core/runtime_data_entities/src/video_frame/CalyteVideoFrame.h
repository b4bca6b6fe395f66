/*
 * Holds one encoded frame as a value that can be read but not changed through its methods. The
 * default constructor leaves the placeholder values set beside the fields; the full constructor
 * replaces each of them and clears the null flag.
 */
#pragma once

#include "VideoCodingFormat.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

// A plain encoded video frame with its codec and timestamps, forwarded without decoding.
class CalyteVideoFrame
{
public:
    // The null frame.
    CalyteVideoFrame() = default;
    // duration and both timestamps count in timestampsTimeBase.
    CalyteVideoFrame(const VideoCodingFormat& videoCodingFormat, const QByteArray& encodedData,
                     int streamIndex, bool isKeyFrame, long long duration,
                     long long presentationTimestamp, long long decompressionTimestamp,
                     const QSize& timestampsTimeBase, const QByteArray& auxiliaryData);

    bool isNull() const { return m_isNull; }
    VideoCodingFormat videoCodingFormat() const { return m_videoCodingFormat; }
    // The reference points into this frame, so copy the array if it must outlive the frame.
    const QByteArray& encodedData() const { return m_encodedData; }
    qint32 streamIndex() const { return m_streamIndex; }
    bool isKeyFrame() const { return m_isKeyFrame; }
    qint64 duration() const { return m_duration; }
    qint64 presentationTimestamp() const { return m_presentationTimestamp; }
    qint64 decompressionTimestamp() const { return m_decompressionTimestamp; }
    QSize timestampsTimeBase() const { return m_timestampsTimeBase; }
    const QByteArray& auxiliaryData() const { return m_auxiliaryData; }

    QString toString() const;

private:
    // Tells a default frame from a filled one; a stream index or timestamp of -1 is no test for
    // null, as the full constructor accepts those values too.
    bool m_isNull = true;
    VideoCodingFormat m_videoCodingFormat;
    QByteArray m_encodedData;
    qint32 m_streamIndex = -1;
    bool m_isKeyFrame = false;
    qint64 m_duration = 0;
    qint64 m_presentationTimestamp = -1;
    qint64 m_decompressionTimestamp = -1;
    // Both parts are -1 until set, which makes the default an invalid QSize.
    QSize m_timestampsTimeBase{-1, -1};
    QByteArray m_auxiliaryData;
};
