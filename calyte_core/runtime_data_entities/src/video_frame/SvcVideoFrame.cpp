/*
 * Builds a filled scalable frame, cuts it down to its leading layers for slower receivers, and
 * describes it as text.
 */
#include "SvcVideoFrame.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

#include <algorithm>

SvcVideoFrame::SvcVideoFrame(int sequenceNumber, bool isKeyFrame,
                             const QList<SvcVideoFrameLayer>& layers, const QSize& originalSize)
    : m_isNull(false)
    , m_sequenceNumber(sequenceNumber)
    , m_isKeyFrame(isKeyFrame)
    , m_layers(layers)
    , m_originalSize(originalSize)
{
}

SvcVideoFrame SvcVideoFrame::withFirstLayers(qsizetype layerCount) const
{
    // Copying the whole frame first carries over every other field, the null flag included, so a
    // cut null frame stays null.
    SvcVideoFrame frame = *this;
    // QList::first needs a count within the list: with three layers, 10 becomes 3 and -1 becomes
    // 0.
    const qsizetype kept = std::clamp<qsizetype>(layerCount, 0, m_layers.size());
    frame.m_layers = m_layers.first(kept);
    return frame;
}

QString SvcVideoFrame::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_sequenceNumber"), QString::number(m_sequenceNumber));
    helper.append(QStringLiteral("m_isKeyFrame"), m_isKeyFrame);
    helper.append(QStringLiteral("m_layers.size()"), QString::number(m_layers.size()));
    helper.append(QStringLiteral("m_originalSize"), m_originalSize);
    return helper.toString();
}
