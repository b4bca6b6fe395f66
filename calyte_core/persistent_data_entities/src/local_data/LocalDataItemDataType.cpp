#include "LocalDataItemDataType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<LocalDataItemDataType::Value>({
    {LocalDataItemDataType::Undefined, "Undefined"},
    {LocalDataItemDataType::TextMessagesReadTimestamps, "TextMessagesReadTimestamps"},
    {LocalDataItemDataType::StorageCache, "StorageCache"},
});

}  // namespace

LocalDataItemDataType LocalDataItemDataType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return Undefined;
}

QString LocalDataItemDataType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
