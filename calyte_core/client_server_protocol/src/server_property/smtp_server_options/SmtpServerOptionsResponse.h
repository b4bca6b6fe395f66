/*
 * Answers with one SMTP record, which the base holds together with the error item; the class adds
 * a named accessor.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored SMTP options.
class SmtpServerOptionsResponse
    : public ServerOptionsResponseOf<SmtpServerOptionsResponse, SmtpServerOptionsItem>
{
public:
    using RecordResponseOf::RecordResponseOf;

    const SmtpServerOptions& smtpServerOptions() const { return record(); }
};

}  // namespace client_server_protocol
