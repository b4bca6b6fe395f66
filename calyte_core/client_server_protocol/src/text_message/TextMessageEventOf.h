#pragma once

#include "MessageBody.h"
#include "TextMessageSerializer.h"

#include <utility>

namespace client_server_protocol {

// The body of the events that carry one text message: the message's form (empty for the null
// message) and an empty ByteArray that is written and never read. Base is the event's own base.
template <typename Base>
class TextMessageEventOf : public Base
{
public:
    const TextMessage& textMessage() const { return m_textMessage; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<TextMessageSerializer>, m_textMessage),
                           CALYTE_FILLER(ByteArray, QByteArray()).neverRead());
    }

protected:
    using Self = TextMessageEventOf;

    TextMessageEventOf() = default;
    template <typename... BaseArguments>
    explicit TextMessageEventOf(const TextMessage& textMessage, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_textMessage(textMessage)
    {
    }

private:
    TextMessage m_textMessage;
};

}  // namespace client_server_protocol
