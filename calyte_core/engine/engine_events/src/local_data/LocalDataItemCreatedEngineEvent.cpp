/*
 * Builds the event for a stored local data item and prints it with the item's own text.
 */
#include "LocalDataItemCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

LocalDataItemCreatedEngineEvent::LocalDataItemCreatedEngineEvent(const LocalDataItem& localDataItem)
    : EngineEvent(EngineEventType::LocalDataItemCreated)
    , m_localDataItem(localDataItem)
{
}

QString LocalDataItemCreatedEngineEvent::toString() const
{
    // The title is cut from this function's own signature.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_localDataItem"), m_localDataItem.toString());
    return helper.toString();
}
