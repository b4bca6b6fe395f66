#pragma once

#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol {

// The requesting user's reaction, which the handler toggles on the message. A bad body logs the
// reader's error text alone.
class SetTextMessageUserReactionRequest
    : public TextMessageSetterRequestOf<SetTextMessageUserReactionRequest, QString>
{
public:
    static constexpr const char* valueName = "m_reactionUnicodeText";

    SetTextMessageUserReactionRequest() = default;
    SetTextMessageUserReactionRequest(int requestId, qint64 textMessageId, const QString& reactionUnicodeText)
        : TextMessageSetterRequestOf(requestId, textMessageId, reactionUnicodeText)
    {
    }

    const QString& reactionUnicodeText() const { return value(); }

    static auto body() { return TextMessageSetterRequestOf::body().logsReaderError(); }
    static const char* requestIdLabel() { return "m_requestId"; }
};

class SetTextMessageUserReactionResponse : public SimpleResponseOf<SetTextMessageUserReactionResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
