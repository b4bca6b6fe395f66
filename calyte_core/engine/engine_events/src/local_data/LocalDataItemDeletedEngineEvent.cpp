/*
 * Builds the event for a deleted local data item around a copy of it, so the item's text can still
 * be printed once the original is gone.
 */
#include "LocalDataItemDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

LocalDataItemDeletedEngineEvent::LocalDataItemDeletedEngineEvent(const LocalDataItem& localDataItem)
    : EngineEvent(EngineEventType::LocalDataItemDeleted)
    , m_localDataItem(localDataItem)
{
}

QString LocalDataItemDeletedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_localDataItem"), m_localDataItem.toString());
    return helper.toString();
}
