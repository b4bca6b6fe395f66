#pragma once

#include "DiscussionChart.h"

#include <QByteArray>
#include <QMap>

// The stored form of a discussion chart, kept in the saved storage cache.
class DiscussionChartSerializer
{
public:
    static QByteArray toByteArray(const DiscussionChart& chart);
    static QByteArray toByteArray(const QMap<qint64, FlatSet<qint64>>& topLevelToChildrenMap);
    static QByteArray toByteArray(const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillisMap);

    // A chart that cannot be read gives the null chart, after a critical log entry.
    static DiscussionChart fromByteArray(const QByteArray& bytes);
    // On failure the map is left as it was.
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, FlatSet<qint64>>* topLevelToChildrenMap);
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* textMessageIdToCreatedUtcMillisMap);
};
