#pragma once

#include "CsvUtil.h"
#include "FlatSet.h"

#include <QString>

namespace client_server_protocol {

// The text of the users allowed to control a shared screen: [3,7].
inline QString remoteControlUserIdsText(const FlatSet<qint64>& userIds)
{
    return QLatin1Char('[') + CsvUtil::toCsv(userIds.toList(), 10) + QLatin1Char(']');
}

}  // namespace client_server_protocol
