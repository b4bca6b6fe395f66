/*
 * Keeps the message as UTF-8 bytes in the std::runtime_error base, so toString decodes what() with
 * fromUtf8 again.
 */
#include "DataLayerException.h"

DataLayerException::DataLayerException(const QString& place, const QString& message)
    : std::runtime_error(message.toUtf8().toStdString())
    , m_place(place)
{
}

QString DataLayerException::toString() const
{
    return QStringLiteral("DataLayerException at ") + m_place + QStringLiteral(" - ")
           + QString::fromUtf8(what());
}
