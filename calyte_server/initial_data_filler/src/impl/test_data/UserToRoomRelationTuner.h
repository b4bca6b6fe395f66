#pragma once

#include "UserToRoomRelation.h"

namespace initial_data_filler_impl {

// Random flags for a test membership.
class UserToRoomRelationTuner
{
public:
    UserToRoomRelationTuner() = delete;

    // The same user, room and properties, except that moderator, muted, pinned and archived are
    // each set with probability 0.2, drawn in that order.
    static UserToRoomRelation tuned(const UserToRoomRelation& relation);
};

}  // namespace initial_data_filler_impl
