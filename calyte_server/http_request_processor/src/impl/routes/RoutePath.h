#pragma once

#include "RoutePattern.h"

#include <QList>
#include <array>

namespace http_request_processor_impl {

// The ids a route pattern can name ("{roomId}" and so on). A handler names the ones it reads in
// its type (RoutePath), so a misspelt name does not build; that each of them is in the pattern of
// every row of the handler is held by a table test over the Web API's rows.
enum class RouteId { RoomId, UserId, TextMessageId, AttachmentId };

// The name of the id in a pattern: "roomId", "userId", "textMessageId", "attachmentId".
constexpr const char* routeIdName(RouteId id)
{
    switch (id) {
    case RouteId::RoomId:
        return "roomId";
    case RouteId::UserId:
        return "userId";
    case RouteId::TextMessageId:
        return "textMessageId";
    case RouteId::AttachmentId:
        return "attachmentId";
    }
    return "";
}

// The ids Ids... of a matched path: those a handler reads, and no other.
template <RouteId... Ids>
class RoutePath
{
public:
    explicit RoutePath(const RouteArgs& args)
        : m_ids{args.id(routeIdName(Ids))...}
    {
    }

    template <RouteId Id>
    qint64 id() const
    {
        static_assert(indexOf(Id) < sizeof...(Ids), "the handler does not declare this id of its path");
        return m_ids[indexOf(Id)];
    }

    static QList<RouteId> ids() { return {Ids...}; }

private:
    static constexpr size_t indexOf(RouteId id)
    {
        constexpr RouteId declared[] = {Ids..., RouteId::RoomId};
        for (size_t i = 0; i < sizeof...(Ids); ++i) {
            if (declared[i] == id)
                return i;
        }
        return sizeof...(Ids);
    }

    // One more than needed so that a path without ids is an array still.
    std::array<qint64, sizeof...(Ids) + 1> m_ids;
};

}  // namespace http_request_processor_impl
