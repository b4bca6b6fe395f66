/*
 * Clears the null flag unconditionally, even for two empty texts.
 */
#include "EmailAddress.h"

EmailAddress::EmailAddress(const QString& address, const QString& name)
    : m_isNull(false)
    , m_address(address)
    , m_name(name)
{
}
