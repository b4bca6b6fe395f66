#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The platform of a client application, kept by every user session and its snapshot.
class ClientType
{
public:
    enum Value : qint8 {
        Unknown = 0,
        Windows = 1,
        MacOS = 2,
        LinuxDesktop = 3,
        Android = 4,
        iOS = 5,
        Web = 6,
    };

    ClientType(Value value = Unknown)
        : m_value(value)
    {
    }

    // A number outside 0 to 6 is logged and gives Unknown.
    static ClientType fromInt(int value);
    static const QList<ClientType>& all();

    int value() const { return m_value; }
    QString name() const;
    // Mobile sessions expire, are kept and are preserved differently from desktop ones.
    bool isMobile() const { return m_value == Android || m_value == iOS; }

    bool operator==(const ClientType& other) const { return m_value == other.m_value; }
    bool operator!=(const ClientType& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
