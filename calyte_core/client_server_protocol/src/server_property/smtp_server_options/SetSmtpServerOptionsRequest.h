/*
 * Pairs the request that carries a whole SMTP record with a confirmation that carries none; the
 * record sits in the request's base, which reads its label and type from SmtpServerOptionsItem.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// SMTP options to be stored as sent.
class SetSmtpServerOptionsRequest
    : public SetServerOptionsRequestOf<SetSmtpServerOptionsRequest, SmtpServerOptionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const SmtpServerOptions& smtpServerOptions() const { return record(); }
};

class SetSmtpServerOptionsResponse : public SimpleResponseOf<SetSmtpServerOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
