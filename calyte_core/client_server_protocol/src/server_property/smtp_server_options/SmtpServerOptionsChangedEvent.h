#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Sent to every connection of every administrator after the SMTP options changed.
class SmtpServerOptionsChangedEvent
    : public ServerOptionsChangedEventOf<SmtpServerOptionsChangedEvent, SmtpServerOptionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const SmtpServerOptions& smtpServerOptions() const { return record(); }
};

}  // namespace client_server_protocol
