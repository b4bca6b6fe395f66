#pragma once

#include "UserSet.h"
#include "UsersToRoomsChart.h"

#include <QtGlobal>

class Engine;

// Builds the users-to-rooms chart from which a client synchronises its users, rooms and
// memberships.
class UsersToRoomsChartBuilder
{
public:
    UsersToRoomsChartBuilder(qint64 requesterUserId, Engine* engine);

    UsersToRoomsChart buildMasterChart() const;
    // The master chart holds the requester's rooms; it lists every user for an administrator,
    // else the members and the authors of those rooms. The other chart holds all users and rooms.
    UsersToRoomsChart build(bool master) const;
    // The users the chart lists, the requester always among them.
    UserSet users(bool master) const;

private:
    qint64 m_requesterUserId;
    Engine* m_engine;
};
