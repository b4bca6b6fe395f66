/*
 * Turns the status number of a body into a Status for the item declared in body(), so that a
 * number outside the enumeration does not get into the response.
 */
#include "InitConnectionResponse.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

InitConnectionResponse::Status InitConnectionResponse::castToStatus(qint8 statusValue)
{
    switch (statusValue) {
    case Success:
    case UserSessionNotFound:
    case UnknownError:
        return static_cast<Status>(statusValue);
    default:
        // The log line can be held back; the result is UnknownError either way.
        if (allowsUnexpectedEnumerationValueLine())
            qCritical() << "Unexpected statusValue:" << int(statusValue);
        return UnknownError;
    }
}

}  // namespace client_server_protocol
