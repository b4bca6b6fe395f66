/*
 * Maps stored numbers to profile keys and keys to names through a constexpr table generated from
 * USER_PROPERTY_KEY_VALUES, which also supplies the list of keys.
 */
#include "UserPropertyKey.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = UserPropertyKey::Value;
constexpr auto kTable = makeEnumerationTable<Value>({USER_PROPERTY_KEY_VALUES(ENUMERATION_ENTRY)});

}  // namespace

UserPropertyKey UserPropertyKey::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // The log line may be held back; Undefined is returned either way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const QList<UserPropertyKey>& UserPropertyKey::all()
{
    static const QList<UserPropertyKey> values = kTable.toList<UserPropertyKey>();
    return values;
}

QString UserPropertyKey::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
