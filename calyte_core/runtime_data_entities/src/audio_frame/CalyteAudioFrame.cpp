/*
 * Builds non-null audio frames and describes them as text, giving the size of the encoded data
 * instead of its bytes.
 */
#include "CalyteAudioFrame.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Clears the null flag even for empty data, so isNull() says nothing about the payload size.
CalyteAudioFrame::CalyteAudioFrame(const QByteArray& encodedData, unsigned short rtpSequenceNumber,
                                   unsigned int rtpTimestamp)
    : m_isNull(false)
    , m_encodedData(encodedData)
    , m_rtpSequenceNumber(rtpSequenceNumber)
    , m_rtpTimestamp(rtpTimestamp)
{
}

QString CalyteAudioFrame::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_encodedData.size()"), QString::number(m_encodedData.size()));
    helper.append(QStringLiteral("m_rtpSequenceNumber"), QString::number(m_rtpSequenceNumber));
    helper.append(QStringLiteral("m_rtpTimestamp"), QString::number(m_rtpTimestamp));
    return helper.toString();
}
