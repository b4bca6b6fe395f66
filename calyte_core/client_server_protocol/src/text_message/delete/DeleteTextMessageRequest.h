/*
 * Names one message to delete by its id and pairs that with a confirmation that carries no id.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class DeleteTextMessageRequest : public RequestOf<DeleteTextMessageRequest>
{
public:
    DeleteTextMessageRequest() = default;
    DeleteTextMessageRequest(int requestId, qint64 textMessageId)
        : RequestOf(requestId)
        , m_textMessageId(textMessageId)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_textMessageId)); }

    // Without the request id.
    QString toString() const override
    {
        // Put together by hand so that the request id can be left out while the null flag is still
        // shown.
        ToStringHelper helper(type().name());
        helper.append(QStringLiteral("m_isNull"), isNull());
        // Adds the text of the body's items, here the message id, after the null flag.
        bodyText(&helper);
        return helper.toString();
    }

private:
    qint64 m_textMessageId = 0;
};

class DeleteTextMessageResponse : public SimpleResponseOf<DeleteTextMessageResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
