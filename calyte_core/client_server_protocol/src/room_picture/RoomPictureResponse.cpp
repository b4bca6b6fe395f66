/*
 * Checks the status number of a room picture response and builds the response's log text. The
 * header's body() names castToStatus as the conversion for m_status, so a number outside the
 * enumeration ends up as StatusNotModified. toString() joins the inherited text, the status name
 * and the text of the remaining body items.
 */
#include "RoomPictureResponse.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

RoomPictureResponse::Status RoomPictureResponse::castToStatus(qint8 statusValue)
{
    switch (statusValue) {
    case StatusNotFound:
    case StatusNotModified:
    case CreatedOrUpdated:
        return static_cast<Status>(statusValue);
    default:
        // The gate decides only about the log line; a number such as 7 gives StatusNotModified
        // either way.
        if (allowsUnexpectedEnumerationValueLine())
            qCritical() << "Unexpected statusValue:" << int(statusValue);
        return StatusNotModified;
    }
}

QString RoomPictureResponse::displayName(Status status)
{
    switch (status) {
    case StatusNotFound:
        return QStringLiteral("StatusNotFound");
    case StatusNotModified:
        return QStringLiteral("StatusNotModified");
    case CreatedOrUpdated:
        return QStringLiteral("CreatedOrUpdated");
    }
    qCritical() << "Unexpected status:" << int(status);
    return QString::number(int(status));
}

QString RoomPictureResponse::toString() const
{
    ToStringHelper helper(type().name(), Response::toString());
    // Appended by hand because body() marks the status as notPrinted().
    helper.append(QStringLiteral("m_status"), displayName(m_status));
    bodyText(&helper);
    return helper.toString();
}

}  // namespace client_server_protocol
