#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

// The outcome of one mail. The numbers are passed on to clients.
class SmtpClientError
{
public:
    enum Value : int {
        NoError = 0,
        ConnectionError = 1,
        AuthError = 2,
        SmtpServerError = 3,
        InconsistentStateError = 4,
    };

    SmtpClientError(Value value = NoError)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    // "Unknown(<number>)" after a critical log line for a number that is no value.
    QString name() const;
    // Empty for NoError; "Unhandled case: <number>" for a number that is no value.
    QString description() const;

    bool operator==(const SmtpClientError& other) const { return m_value == other.m_value; }
    bool operator!=(const SmtpClientError& other) const { return m_value != other.m_value; }
    bool operator<(const SmtpClientError& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

// SmtpClientError::<name>, without spaces or quotes.
QDebug operator<<(QDebug debug, const SmtpClientError& error);

Q_DECLARE_METATYPE(SmtpClientError)
