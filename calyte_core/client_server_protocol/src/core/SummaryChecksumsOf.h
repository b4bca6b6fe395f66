#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"

#include <QByteArray>
#include <QMap>

#include <utility>

namespace client_server_protocol {

// The body of the responses that carry one summary checksum per room of the requester: one
// ByteArray in the raw form of NetworkMessageUtil. Base is the message's own base.
template <typename Base>
class SummaryChecksumsOf : public Base
{
public:
    const QMap<qint64, QByteArray>& roomIdToChecksumMap() const { return m_roomIdToChecksumMap; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_roomIdToChecksumMap));
    }

protected:
    using Self = SummaryChecksumsOf;

    SummaryChecksumsOf() = default;
    template <typename... BaseArguments>
    explicit SummaryChecksumsOf(const QMap<qint64, QByteArray>& roomIdToChecksumMap, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_roomIdToChecksumMap(roomIdToChecksumMap)
    {
    }

private:
    QMap<qint64, QByteArray> m_roomIdToChecksumMap;
};

}  // namespace client_server_protocol
