#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"
#include "PresenceStatus.h"

#include <QMap>

#include <utility>

namespace client_server_protocol {

// The body of the messages that carry a presence map: one ByteArray in the raw form of
// NetworkMessageUtil, which always reads. Base is the message's own base.
template <typename Base>
class PresenceStatusesOf : public Base
{
public:
    // By user id.
    const QMap<qint64, PresenceStatus>& presenceStatuses() const { return m_presenceStatuses; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_presenceStatuses));
    }

protected:
    using Self = PresenceStatusesOf;

    PresenceStatusesOf() = default;
    template <typename... BaseArguments>
    explicit PresenceStatusesOf(const QMap<qint64, PresenceStatus>& presenceStatuses, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_presenceStatuses(presenceStatuses)
    {
    }

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

}  // namespace client_server_protocol
