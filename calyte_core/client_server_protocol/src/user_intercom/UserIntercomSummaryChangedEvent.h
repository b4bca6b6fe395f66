#pragma once

#include "UserIntercomSummaryItems.h"

namespace client_server_protocol {

// The summary of a user who shares a room with the receiver changed; merged over his sessions.
class UserIntercomSummaryChangedEvent : public NetworkMessageOf<UserIntercomSummaryChangedEvent>
{
public:
    UserIntercomSummaryChangedEvent() = default;
    explicit UserIntercomSummaryChangedEvent(const UserIntercomSummary& userIntercomSummary)
        : NetworkMessageOf(NotNull())
        , m_userIntercomSummary(userIntercomSummary)
    {
    }

    const UserIntercomSummary& userIntercomSummary() const { return m_userIntercomSummary; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(UserIntercomSummaryItems, m_userIntercomSummary)); }

private:
    UserIntercomSummary m_userIntercomSummary;
};

}  // namespace client_server_protocol
