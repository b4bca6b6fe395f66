#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"
#include "UsersToRoomsChart.h"

namespace client_server_protocol::message_body::wire {

// A record through a serializer, with the null record as empty bytes both ways; other bytes that
// do not decode make the body bad.
template <typename Serializer>
struct SerializedOrEmpty
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        args->appendByteArray(value.isNull() ? QByteArray() : Serializer::toByteArray(value));
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        const QByteArray bytes = reader->nextByteArray();
        if (reader->hasError())
            return true;
        if (bytes.isEmpty()) {
            *value = T();
            return true;
        }
        return Serializer::fromByteArray(bytes, value);
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// The requester's chart, or a null chart when the client's checksum showed it unchanged. No error
// item and no error form.
class UsersToRoomsChartResponse : public ResponseOf<UsersToRoomsChartResponse, ErrorItem::Absent>
{
public:
    UsersToRoomsChartResponse() = default;
    UsersToRoomsChartResponse(int requestId, const UsersToRoomsChart& chart)
        : ResponseOf(requestId, ResponseError())
        , m_chart(chart)
    {
    }

    const UsersToRoomsChart& chart() const { return m_chart; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(SerializedOrEmpty<client_server_protocol_impl::NetworkMessageUtil>, m_chart));
    }

private:
    UsersToRoomsChart m_chart;
};

}  // namespace client_server_protocol
