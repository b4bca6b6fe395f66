#pragma once

#include "NetworkMessage.h"

namespace client_server_protocol {

// Tells a client to synchronise its copy of users, rooms, memberships and histories again.
class DataSyncRequiredEvent : public NetworkMessage
{
public:
    // The null event.
    DataSyncRequiredEvent();
    explicit DataSyncRequiredEvent(bool isNull);

    ArgList toArgs() const override;
    QString toString() const override;

    // Never null: the event has no body to get wrong.
    static DataSyncRequiredEvent fromArgs(const ArgList& args);
};

}  // namespace client_server_protocol
