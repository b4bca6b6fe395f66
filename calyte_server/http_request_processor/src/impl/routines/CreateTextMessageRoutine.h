/*
 * Wraps one message creation as a step of an owning routine: the owner connects to its signals,
 * starts it and reads the id once it has finished.
 */
#pragma once

#include "NativeRequestRoutine.h"
#include "CreateTextMessageResponse.h"

namespace http_request_processor_impl {

// Creates one plain-text message in a room.
class CreateTextMessageRoutine : public NativeRequestRoutineOf<client_server_protocol::CreateTextMessageResponse>
{
    Q_OBJECT

public:
    CreateTextMessageRoutine(const NativeRequestRoutine* owner, qint64 roomId, const QString& text);

    void startAndDeleteLater() override;

    // -1 until the message is created.
    qint64 textMessageId() const { return m_textMessageId; }

protected:
    void onNativeResponse(const client_server_protocol::CreateTextMessageResponse& response) override;

private:
    const qint64 m_roomId;
    // Kept as a member because the request is built only at the start.
    const QString m_text;
    qint64 m_textMessageId = -1;
};

}  // namespace http_request_processor_impl
