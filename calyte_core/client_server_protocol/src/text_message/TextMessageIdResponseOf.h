#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body of the responses that carry the id of the message they created or changed: -1 in the
// error form and in the null response.
template <typename Derived>
class TextMessageIdResponseOf : public ResponseOf<Derived>
{
public:
    static auto body() { return declareBody(CALYTE_ITEM(m_textMessageId).labelled(Derived::textMessageIdLabel)); }

protected:
    using Self = TextMessageIdResponseOf;

    TextMessageIdResponseOf() = default;
    TextMessageIdResponseOf(int requestId, const ResponseError& error)
        : ResponseOf<Derived>(requestId, error)
    {
    }
    TextMessageIdResponseOf(int requestId, qint64 textMessageId)
        : ResponseOf<Derived>(requestId, ResponseError())
        , m_textMessageId(textMessageId)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_textMessageId = -1;
};

}  // namespace client_server_protocol
