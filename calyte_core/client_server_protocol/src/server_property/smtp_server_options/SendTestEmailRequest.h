#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator has a test e-mail sent to the address through the stored SMTP options.
class SendTestEmailRequest : public RequestOf<SendTestEmailRequest, RequestText::WithoutNullFlag>
{
public:
    SendTestEmailRequest() = default;
    SendTestEmailRequest(int requestId, const QString& recipientEmailAddress)
        : RequestOf(requestId)
        , m_recipientEmailAddress(recipientEmailAddress)
    {
    }

    const QString& recipientEmailAddress() const { return m_recipientEmailAddress; }

    static auto body() { return declareBody(CALYTE_ITEM(m_recipientEmailAddress)); }

private:
    QString m_recipientEmailAddress;
};

}  // namespace client_server_protocol
