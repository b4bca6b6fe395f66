/*
 * Stores a typed blob of local data and converts it to and from a map of read timestamps. The
 * setter serializes the map through ArgList and tags the item with the matching data type; the
 * getter checks that tag before decoding, and toString() relies on the getter.
 */
#include "LocalDataItem.h"

#include "ArgList.h"
#include "ToStringHelper.h"

#include <QDebug>
#include <QList>

LocalDataItem::LocalDataItem(long long localDataItemId, const LocalDataItemDataType& dataType, const QByteArray& data)
    : m_isNull(false)
    , m_localDataItemId(localDataItemId)
    , m_dataType(dataType)
    , m_data(data)
{
}

void LocalDataItem::setDataAsTextMessagesReadTimestamps(const QMap<long long, long long>& readTimestamps)
{
    // Two parallel lists paired by index: {4: 100, 9: 200} becomes ids [4, 9] and times [100,
    // 200].
    QList<qint64> ids;
    QList<qint64> times;
    ids.reserve(readTimestamps.size());
    times.reserve(readTimestamps.size());
    for (auto it = readTimestamps.cbegin(); it != readTimestamps.cend(); ++it) {
        ids.append(it.key());
        times.append(it.value());
    }
    ArgList args;
    args.appendInt64List(ids);
    args.appendInt64List(times);
    m_dataType = LocalDataItemDataType::TextMessagesReadTimestamps;
    m_data = args.data();
}

QMap<long long, long long> LocalDataItem::dataAsTextMessagesReadTimestamps() const
{
    QMap<long long, long long> result;
    if (m_dataType != LocalDataItemDataType::TextMessagesReadTimestamps) {
        qCritical() << "Wrong data type:" << m_dataType.name();
        return result;
    }
    ArgList args;
    if (!ArgList::fromByteArray(m_data, &args)) {
        qCritical() << "Wrong args:" << args.toString();
        return result;
    }
    QList<qint64> ids;
    QList<qint64> times;
    // The lengths must agree because the loop below uses positions in ids to index times; a
    // mismatch gives an empty map, not a partial one.
    if (!args.getInt64List(0, &ids) || !args.getInt64List(1, &times) || ids.size() != times.size()) {
        qCritical() << "Wrong args:" << args.toString();
        return result;
    }
    // Backwards, so that the first of repeated ids wins.
    for (qsizetype i = ids.size() - 1; i >= 0; --i)
        result.insert(ids.at(i), times.at(i));
    return result;
}

QString LocalDataItem::toString() const
{
    ToStringHelper helper(QStringLiteral("LocalDataItem"));
    helper.append(QStringLiteral("m_dataType.name()"), m_dataType.name());
    if (m_dataType == LocalDataItemDataType::TextMessagesReadTimestamps) {
        const QMap<long long, long long> readTimestamps = dataAsTextMessagesReadTimestamps();
        // QMap returns keys and values in the same ascending key order, so the printed lists still
        // pair up.
        helper.append(QStringLiteral("textMessageIds"), QList<long long>(readTimestamps.keys()));
        helper.append(QStringLiteral("readTimestamps"), QList<long long>(readTimestamps.values()));
    }
    return helper.toString();
}
