#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// How the test e-mail went: empty when it was sent, else why not. No error item: the outcome is
// m_errorText.
class SendTestEmailResponse : public ResponseOf<SendTestEmailResponse, ErrorItem::Absent>
{
public:
    SendTestEmailResponse() = default;
    SendTestEmailResponse(int requestId, const QString& errorText)
        : ResponseOf(requestId, ResponseError())
        , m_errorText(errorText)
    {
    }

    const QString& errorText() const { return m_errorText; }

    static auto body() { return declareBody(CALYTE_ITEM(m_errorText)); }

private:
    QString m_errorText;
};

}  // namespace client_server_protocol
