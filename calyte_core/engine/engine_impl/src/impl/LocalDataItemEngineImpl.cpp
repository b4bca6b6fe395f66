/*
 * Queues read timestamps as local data items and lets them be fetched by type and deleted by id.
 * Scheduling splits the message ids into chunks and stores each as an item of its own, followed by
 * a created event. An item stays stored until it is deleted by its id.
 */
#include "LocalDataItemEngineImpl.h"

#include "Engine.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "Storage.h"

#include <QMap>

namespace engine_impl {

namespace {

// Upper limit of ids in one item, and also the step of the loop that cuts the chunks.
constexpr qsizetype kTextMessageIdsPerItem = 100;

}  // namespace

LocalDataItemEngineImpl::LocalDataItemEngineImpl(Storage* storage, Engine* engine)
    : LocalDataItemEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void LocalDataItemEngineImpl::scheduleSendingTextMessagesReadTimestampsToServer(const FlatSet<qint64>& textMessageIds,
                                                                                qint64 readUtcMillis)
{
    LocalDataItemDao* dao = m_storage->localDataItemDao();
    // For 250 ids the positions are 0, 100 and 200, giving items of 100, 100 and 50 ids and three
    // events. An empty set stores and emits nothing.
    for (qsizetype position = 0; position < textMessageIds.size(); position += kTextMessageIdsPerItem) {
        QMap<long long, long long> readTimestamps;
        for (qint64 textMessageId : textMessageIds.mid(position, kTextMessageIdsPerItem))
            readTimestamps.insert(textMessageId, readUtcMillis);
        LocalDataItem item(dao->nextLocalDataItemId(), LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
        item.setDataAsTextMessagesReadTimestamps(readTimestamps);
        // The storage commits every local data item at once, so a queued chunk survives a crash.
        dao->insertOrReplaceLocalDataItem(item);
        emit engineEvent(LocalDataItemCreatedEngineEvent(item));
    }
}

QList<LocalDataItem> LocalDataItemEngineImpl::localDataItemsByDataType(const LocalDataItemDataType& dataType,
                                                                       int limit) const
{
    return m_storage->localDataItemDao()->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemEngineImpl::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    LocalDataItemDao* dao = m_storage->localDataItemDao();
    const LocalDataItem item = dao->findLocalDataItemByLocalDataItemId(localDataItemId);
    // An unknown id is ignored without a log line or an event, so deleting the same item twice is
    // harmless.
    if (item.isNull())
        return;
    dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
    emit engineEvent(LocalDataItemDeletedEngineEvent(item));
}

}  // namespace engine_impl
