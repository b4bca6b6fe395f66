/*
 * Turns an event without data into an empty argument list and back, so that its type alone is the
 * message.
 */
#include "DataSyncRequiredEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace client_server_protocol {

DataSyncRequiredEvent::DataSyncRequiredEvent()
    : DataSyncRequiredEvent(true)
{
}

DataSyncRequiredEvent::DataSyncRequiredEvent(bool isNull)
    : NetworkMessage(NetworkMessageType::DataSyncRequiredEvent, isNull)
{
}

ArgList DataSyncRequiredEvent::toArgs() const
{
    return ArgList();
}

QString DataSyncRequiredEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    return helper.toString();
}

DataSyncRequiredEvent DataSyncRequiredEvent::fromArgs(const ArgList& /*args*/)
{
    // The arguments hold no null flag. Passing false matters here, because the default constructor
    // would give a null event.
    return DataSyncRequiredEvent(false);
}

}  // namespace client_server_protocol
