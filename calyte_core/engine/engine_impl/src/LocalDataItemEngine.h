/*
 * Abstract queue of local items: a scheduling call adds read times, a const query fetches a batch
 * by type, and a separate call deletes an item by its own id.
 */
#pragma once

#include "FlatSet.h"
#include "LocalDataItem.h"
#include "LocalDataItemDataType.h"

#include <QList>
#include <QObject>

// Typed blobs of the installation: the queued read times of text messages.
class LocalDataItemEngine : public QObject
{
    Q_OBJECT

public:
    explicit LocalDataItemEngine(QObject* parent)
        : QObject(parent)
    {
    }

    // One read time applies to the whole set; messages read at different times need separate
    // calls.
    virtual void scheduleSendingTextMessagesReadTimestampsToServer(const FlatSet<qint64>& textMessageIds,
                                                                   qint64 readUtcMillis) = 0;
    virtual QList<LocalDataItem> localDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) const = 0;
    virtual void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
};
