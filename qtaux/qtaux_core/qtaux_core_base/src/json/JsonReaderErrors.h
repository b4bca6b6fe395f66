#pragma once

#include <QString>
#include <QStringList>

// The problems a JsonReader met, in the order it met them.
class JsonReaderErrors
{
public:
    void append(const QString& error) { m_errors.append(error); }
    bool isEmpty() const { return m_errors.isEmpty(); }
    const QStringList& errors() const { return m_errors; }
    QString toString() const;

private:
    QStringList m_errors;
};
