/*
 * Builds non-null frames of the older form and describes them as text, with the data reduced to
 * its size.
 */
#include "OldCalyteAudioFrame.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The frame becomes non-null whatever the arguments are, even with -1 for both numbers, the values
// a null frame holds.
OldCalyteAudioFrame::OldCalyteAudioFrame(const QByteArray& encodedData, long long sequenceNumber,
                                         long long timestampUtcMillis)
    : m_isNull(false)
    , m_encodedData(encodedData)
    , m_sequenceNumber(sequenceNumber)
    , m_timestampUtcMillis(timestampUtcMillis)
{
}

QString OldCalyteAudioFrame::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_encodedData.size()"), QString::number(m_encodedData.size()));
    helper.append(QStringLiteral("m_sequenceNumber"), QString::number(m_sequenceNumber));
    helper.append(QStringLiteral("m_timestampUtcMillis"), QString::number(m_timestampUtcMillis));
    return helper.toString();
}
