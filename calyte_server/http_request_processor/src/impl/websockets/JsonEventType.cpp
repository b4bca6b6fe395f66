/*
 * Gives each stream event type the name sent to the browser, from a table built at compile time.
 */
#include "JsonEventType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace http_request_processor_impl {

namespace {

// The strings are part of the stream's format, so clients see any change to them. A new enum value
// needs a row here, or name() logs it and returns its number.
constexpr auto kTable = makeEnumerationTable<JsonEventType::Value>({
    {JsonEventType::TextMessagesCreated, "TextMessagesCreated"},
    {JsonEventType::TextMessagesUpdated, "TextMessagesUpdated"},
    {JsonEventType::TextMessageDeleted, "TextMessageDeleted"},
    {JsonEventType::RoomCreated, "RoomCreated"},
    {JsonEventType::RoomUpdated, "RoomUpdated"},
    {JsonEventType::RoomDeleted, "RoomDeleted"},
});

}  // namespace

QString JsonEventType::name() const
{
    if (!kTable.contains(m_value))
        qCritical().noquote() << "Unexpected JsonEventType value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}

}  // namespace http_request_processor_impl
