#pragma once

#include "UserSessionInfo.h"
#include "UserSessionInfoList.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Descriptions of live user sessions inside message bodies. A null description is the empty
// form; readers change their output only when they return true.
class UserSessionInfoSerializer
{
public:
    UserSessionInfoSerializer() = delete;

    static QByteArray toByteArray(const UserSessionInfo& userSessionInfo);
    static QByteArray toByteArray(const UserSessionInfoList& userSessionInfos);

    // A client type outside the enumeration reads as Unknown.
    static bool fromByteArray(const QByteArray& bytes, UserSessionInfo* userSessionInfo);
    // In the order received.
    static bool fromByteArray(const QByteArray& bytes, UserSessionInfoList* userSessionInfos);
};

}  // namespace client_server_protocol_impl
