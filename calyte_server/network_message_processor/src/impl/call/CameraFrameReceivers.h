#pragma once

#include <QList>

class CalyteServer;
class UserSession;

namespace network_message_processor_impl {

// The sessions a camera frame of the sender goes to: the sessions of the members of the rooms the
// sender streams to that receive camera from one of those rooms; the sender's own session only
// with its video echo on.
class CameraFrameReceivers
{
public:
    static QList<UserSession*> of(CalyteServer* server, const UserSession* sender);
};

}  // namespace network_message_processor_impl
