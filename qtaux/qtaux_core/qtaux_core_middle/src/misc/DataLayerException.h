#pragma once

#include <QString>
#include <stdexcept>

// The one exception of the storage layer. The place is where it was thrown: the throwing
// function's signature, a colon and the line number.
class DataLayerException : public std::runtime_error
{
public:
    DataLayerException(const QString& place, const QString& message);

    const QString& place() const { return m_place; }
    // DataLayerException at <place> - <message>
    QString toString() const;

private:
    QString m_place;
};

// The place text of a throw: the signature as written, ':' and the current line.
#define DATA_LAYER_PLACE(signature) (QStringLiteral(signature) + QLatin1Char(':') + QString::number(__LINE__))
