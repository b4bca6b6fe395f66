#pragma once

#include "EngineEvent.h"
#include "LocalDataItem.h"

// A local data item was deleted; the event keeps it as it was.
class LocalDataItemDeletedEngineEvent : public EngineEvent
{
public:
    explicit LocalDataItemDeletedEngineEvent(const LocalDataItem& localDataItem);

    const LocalDataItem& localDataItem() const { return m_localDataItem; }

    QString toString() const override;

private:
    LocalDataItem m_localDataItem;
};
