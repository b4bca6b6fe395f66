#pragma once

#include <QList>
#include <QString>

// Severity of a log record; a lower value is more severe.
class LogSeverity
{
public:
    enum Value : qint32 { Fatal = 0, Critical = 1, Warning = 2, Info = 3, Debug = 4 };

    LogSeverity(Value value = Fatal) : m_value(value) {}

    Value value() const { return Value(m_value); }
    QString name() const;
    static QList<LogSeverity> all();

    bool operator==(const LogSeverity& other) const { return m_value == other.m_value; }
    bool operator!=(const LogSeverity& other) const { return m_value != other.m_value; }

private:
    qint32 m_value;
};
