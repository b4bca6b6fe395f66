#pragma once

#include <QString>

// A mailbox address with its display name. Neither text is checked: callers validate their input.
class EmailAddress
{
public:
    // The null address.
    EmailAddress() = default;
    // Never null, empty texts included.
    EmailAddress(const QString& address, const QString& name);

    bool isNull() const { return m_isNull; }
    const QString& address() const { return m_address; }
    const QString& name() const { return m_name; }

private:
    bool m_isNull = true;
    QString m_address;
    QString m_name;
};
