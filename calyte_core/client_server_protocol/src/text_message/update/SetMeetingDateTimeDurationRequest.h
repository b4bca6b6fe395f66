/*
 * Sets the date, time and duration of a message through the shared setter, but with a stricter
 * wire form than the plain record. That form is passed as the third template argument. It
 * delegates reading and writing to the record and adds a null check on reading.
 */
#pragma once

#include "DateTimeDuration.h"
#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol::message_body::wire {

// A date-time-duration form that must hold a value: empty bytes and any length but 16 (logged by
// the record) make the body bad.
struct SetDateTimeDuration
{
    static constexpr int width = 1;
    // Does not test for null, so the caller must supply a real value: read() refuses a null one.
    static void write(ArgList* args, const DateTimeDuration& value) { Record::write(args, value); }
    static bool read(ArgReader* reader, DateTimeDuration* value)
    {
        // The null test must follow the record's read, which fills the value. After a reader error
        // it is skipped, leaving the failure to the reader's own state.
        return Record::read(reader, value) && (reader->hasError() || !value->isNull());
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

class SetMeetingDateTimeDurationRequest
    : public TextMessageSetterRequestOf<SetMeetingDateTimeDurationRequest, DateTimeDuration,
                                        message_body::wire::SetDateTimeDuration>
{
public:
    static constexpr const char* valueName = "m_meetingDateTimeDuration";

    SetMeetingDateTimeDurationRequest() = default;
    SetMeetingDateTimeDurationRequest(int requestId, qint64 textMessageId,
                                      const DateTimeDuration& meetingDateTimeDuration)
        : TextMessageSetterRequestOf(requestId, textMessageId, meetingDateTimeDuration)
    {
    }

    const DateTimeDuration& meetingDateTimeDuration() const { return value(); }
};

class SetMeetingDateTimeDurationResponse : public SimpleResponseOf<SetMeetingDateTimeDurationResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
