#pragma once

#include "PushDeliveryContext.h"
#include "PushPayload.h"

namespace push_notification_sender_impl {

// One text-message push waiting in the queue, with copies of its payload and context.
class TextMessagePushItem
{
public:
    TextMessagePushItem(const TextMessagePushPayload& payload, const PushDeliveryContext& context)
        : m_payload(payload)
        , m_context(context)
    {
    }

    const TextMessagePushPayload& payload() const { return m_payload; }
    const PushDeliveryContext& context() const { return m_context; }

private:
    TextMessagePushPayload m_payload;
    PushDeliveryContext m_context;
};

}  // namespace push_notification_sender_impl
