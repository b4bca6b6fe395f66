/*
 * Builds a filled video frame from its parts and describes one as text for logs. The constructor
 * stores its arguments without checking or converting them, and the text is made from the stored
 * fields alone.
 */
#include "CalyteVideoFrame.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// A frame built here is not null whatever the arguments, even with empty encodedData, because the
// null flag is cleared unconditionally. Only the default constructor gives a null frame.
CalyteVideoFrame::CalyteVideoFrame(const VideoCodingFormat& videoCodingFormat,
                                   const QByteArray& encodedData, int streamIndex,
                                   bool isKeyFrame, long long duration,
                                   long long presentationTimestamp,
                                   long long decompressionTimestamp,
                                   const QSize& timestampsTimeBase,
                                   const QByteArray& auxiliaryData)
    : m_isNull(false)
    , m_videoCodingFormat(videoCodingFormat)
    , m_encodedData(encodedData)
    , m_streamIndex(streamIndex)
    , m_isKeyFrame(isKeyFrame)
    , m_duration(duration)
    , m_presentationTimestamp(presentationTimestamp)
    , m_decompressionTimestamp(decompressionTimestamp)
    , m_timestampsTimeBase(timestampsTimeBase)
    , m_auxiliaryData(auxiliaryData)
{
}

QString CalyteVideoFrame::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_videoCodingFormat.name()"), m_videoCodingFormat.name());
    // Only the sizes of the two byte arrays are printed, so the text stays short however large the
    // frame is.
    helper.append(QStringLiteral("m_encodedData.size()"), QString::number(m_encodedData.size()));
    helper.append(QStringLiteral("m_streamIndex"), QString::number(m_streamIndex));
    helper.append(QStringLiteral("m_isKeyFrame"), m_isKeyFrame);
    helper.append(QStringLiteral("m_duration"), QString::number(m_duration));
    helper.append(QStringLiteral("m_presentationTimestamp"), QString::number(m_presentationTimestamp));
    helper.append(QStringLiteral("m_decompressionTimestamp"),
                  QString::number(m_decompressionTimestamp));
    // The time base prints as width x height, so QSize(1, 90000) appears as QSize[1x90000].
    helper.append(QStringLiteral("m_timestampsTimeBase"), m_timestampsTimeBase);
    helper.append(QStringLiteral("m_auxiliaryData.size()"), QString::number(m_auxiliaryData.size()));
    return helper.toString();
}
