/*
 * Checks numbers against one table of message types and gives their names. fromInt(), all() and
 * name() share kTable, so a new enumerator needs a row there, or fromInt() turns it into Unknown.
 */
#include "NetworkMessageType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace calyte_server_control_protocol {

namespace {

constexpr auto kTable = makeEnumerationTable<NetworkMessageType::Value>({
    {NetworkMessageType::Unknown, "Unknown"},
    {NetworkMessageType::ServerErrorEvent, "ServerErrorEvent"},
    {NetworkMessageType::PingRequest, "PingRequest"},
    {NetworkMessageType::PingResponse, "PingResponse"},
    {NetworkMessageType::ServerInitialInfoRequest, "ServerInitialInfoRequest"},
    {NetworkMessageType::ServerInitialInfoResponse, "ServerInitialInfoResponse"},
    {NetworkMessageType::CreateOrUpdateAdminAccountCommand, "CreateOrUpdateAdminAccountCommand"},
});

}  // namespace

NetworkMessageType NetworkMessageType::fromInt(int value)
{
    // Tested before the cast, so that a number outside the table, such as 15, does not become a
    // Value.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return Unknown;
}

const FlatSet<NetworkMessageType>& NetworkMessageType::all()
{
    static const FlatSet<NetworkMessageType> values = kTable.toFlatSet<NetworkMessageType>();
    return values;
}

QString NetworkMessageType::name() const
{
    // The constructor does not check its value, so an unlisted one can get here; it is logged, and
    // the caller still gets a text.
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}

}  // namespace calyte_server_control_protocol
