/*
 * Turns a chart into bytes and back as four arguments in a fixed order: room id, top-level ids,
 * children map, creation times. The maps are nested as byte arrays of their own, because the map
 * reader goes on until its input is used up and could not tell where the first map ends. Both maps
 * share one pair of templates, which get a function for the value type. A null chart is stored as
 * no bytes.
 */
#include "DiscussionChartSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace {

FlatSet<qint64> readIdSet(ArgReader* reader)
{
    return FlatSet<qint64>(reader->nextInt64List());
}

qint64 readTime(ArgReader* reader)
{
    return reader->nextInt64();
}

void appendIdSet(ArgList* args, const FlatSet<qint64>& ids)
{
    args->appendInt64List(ids);
}

// The time is taken by reference to match the appendValue signature that mapToByteArray expects.
void appendTime(ArgList* args, const qint64& time)
{
    args->appendInt64(time);
}

template <typename Value>
QByteArray mapToByteArray(const QMap<qint64, Value>& map, void (*appendValue)(ArgList*, const Value&))
{
    ArgList args;
    // Keys and values alternate without a count: {10: {12, 15}} becomes 10 followed by the list
    // 12, 15.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.appendInt64(it.key());
        appendValue(&args, it.value());
    }
    return args.data();
}

template <typename Value>
bool mapFromByteArray(const QByteArray& bytes, QMap<qint64, Value>* target, Value (*readValue)(ArgReader*))
{
    ArgReader reader(bytes);
    // Entries are collected in a local map, so the target changes only after the whole input was
    // read without an error.
    QMap<qint64, Value> map;
    while (reader.hasNext()) {
        const qint64 key = reader.nextInt64();
        const Value value = readValue(&reader);
        // After a failed read the key or value cannot be relied on, so the pair is dropped.
        if (!reader.hasError())
            map.insert(key, value);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *target = map;
    return true;
}

}  // namespace

QByteArray DiscussionChartSerializer::toByteArray(const DiscussionChart& chart)
{
    if (chart.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(chart.roomId());
    args.appendInt64List(chart.topLevelTextMessageIds());
    args.appendByteArray(toByteArray(chart.topLevelToChildrenMap()));
    args.appendByteArray(toByteArray(chart.textMessageIdToCreatedUtcMillisMap()));
    return args.data();
}

QByteArray DiscussionChartSerializer::toByteArray(const QMap<qint64, FlatSet<qint64>>& topLevelToChildrenMap)
{
    return mapToByteArray<FlatSet<qint64>>(topLevelToChildrenMap, &appendIdSet);
}

QByteArray DiscussionChartSerializer::toByteArray(const QMap<qint64, qint64>& textMessageIdToCreatedUtcMillisMap)
{
    return mapToByteArray<qint64>(textMessageIdToCreatedUtcMillisMap, &appendTime);
}

DiscussionChart DiscussionChartSerializer::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return DiscussionChart();
    ArgReader reader(bytes);
    const qint64 roomId = reader.nextInt64();
    const FlatSet<qint64> topLevelTextMessageIds(reader.nextInt64List());
    QMap<qint64, FlatSet<qint64>> topLevelToChildrenMap;
    if (!fromByteArray(reader.nextByteArray(), &topLevelToChildrenMap))
        return DiscussionChart();
    QMap<qint64, qint64> textMessageIdToCreatedUtcMillisMap;
    if (!fromByteArray(reader.nextByteArray(), &textMessageIdToCreatedUtcMillisMap))
        return DiscussionChart();
    // Errors of the outer reader are checked once, after its last read and before a chart is built
    // from the values.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DiscussionChart();
    }
    return DiscussionChart(roomId, topLevelTextMessageIds, topLevelToChildrenMap, textMessageIdToCreatedUtcMillisMap);
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray& bytes,
                                              QMap<qint64, FlatSet<qint64>>* topLevelToChildrenMap)
{
    return mapFromByteArray<FlatSet<qint64>>(bytes, topLevelToChildrenMap, &readIdSet);
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray& bytes,
                                              QMap<qint64, qint64>* textMessageIdToCreatedUtcMillisMap)
{
    return mapFromByteArray<qint64>(bytes, textMessageIdToCreatedUtcMillisMap, &readTime);
}
