#pragma once

#include <QString>

namespace http_request_processor_impl {

// The kind of one event of the browser's stream; its name is sent as "type".
class JsonEventType
{
public:
    enum Value : int {
        TextMessagesCreated = 0,
        TextMessagesUpdated = 1,
        TextMessageDeleted = 2,
        RoomCreated = 3,
        RoomUpdated = 4,
        RoomDeleted = 5,
    };

    JsonEventType(Value value)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    // A number outside the values is logged and given in decimal.
    QString name() const;

    bool operator==(const JsonEventType& other) const { return m_value == other.m_value; }
    bool operator!=(const JsonEventType& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};

}  // namespace http_request_processor_impl
