#pragma once

#include "SvcVideoFrameLayer.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

// A scalable video frame: layers, base layer first, each adding detail to those before it.
// Receivers with less bandwidth get the frame cut down to its first layers.
class SvcVideoFrame
{
public:
    // The null frame.
    SvcVideoFrame() = default;
    SvcVideoFrame(int sequenceNumber, bool isKeyFrame, const QList<SvcVideoFrameLayer>& layers,
                  const QSize& originalSize);

    bool isNull() const { return m_isNull; }
    qint32 sequenceNumber() const { return m_sequenceNumber; }
    bool isKeyFrame() const { return m_isKeyFrame; }
    const QList<SvcVideoFrameLayer>& layers() const { return m_layers; }
    QSize originalSize() const { return m_originalSize; }

    // The same frame with only its first layerCount layers (none for 0 or less, all when
    // layerCount is at least their number).
    SvcVideoFrame withFirstLayers(qsizetype layerCount) const;

    QString toString() const;

private:
    bool m_isNull = true;
    qint32 m_sequenceNumber = 0;
    bool m_isKeyFrame = false;
    QList<SvcVideoFrameLayer> m_layers;
    QSize m_originalSize{-1, -1};
};
