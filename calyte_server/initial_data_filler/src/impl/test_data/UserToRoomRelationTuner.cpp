/*
 * Copies a membership and randomly switches on some of its flags.
 */
#include "UserToRoomRelationTuner.h"

#include "Util.h"

namespace initial_data_filler_impl {

UserToRoomRelation UserToRoomRelationTuner::tuned(const UserToRoomRelation& relation)
{
    constexpr double kProbability = 0.2;
    UserToRoomRelationProperties properties = relation.properties();
    // Flags are only switched on, so one that is already set stays set. The four draws are
    // independent: about 41% of memberships (0.8 to the fourth power) get none.
    if (Util::randomDecision(kProbability))
        properties.setModerator(true);
    if (Util::randomDecision(kProbability))
        properties.setNotificationsMuted(true);
    if (Util::randomDecision(kProbability))
        properties.setPinned(true);
    if (Util::randomDecision(kProbability))
        properties.setArchived(true);
    return UserToRoomRelation(relation.userId(), relation.roomId(), properties);
}

}  // namespace initial_data_filler_impl
