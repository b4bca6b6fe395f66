#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One attribute value, held as raw bytes: a text as its UTF-8 encoding, binary values (pictures)
// unchanged.
class LdapAttributeValue
{
public:
    LdapAttributeValue() = default;
    explicit LdapAttributeValue(const QString& text)
        : m_bytes(text.toUtf8())
    {
    }
    explicit LdapAttributeValue(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    QByteArray toByteArray() const { return m_bytes; }
    QString toString() const { return QString::fromUtf8(m_bytes); }

    bool operator==(const LdapAttributeValue& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const LdapAttributeValue& other) const { return m_bytes != other.m_bytes; }

private:
    QByteArray m_bytes;
};
