/*
 * Maps a number from the service to an error value.
 */
#include "PushTokenServerError.h"

#include <QDebug>

PushTokenServerError PushTokenServerError::fromInt(int value)
{
    PushTokenServerError error;
    // Codes 1 to 5 have no enumerator, so the number is stored directly and not through Value.
    if ((value >= 0 && value <= 5) || value == UnknownError) {
        error.m_value = quint8(value);
        return error;
    }
    qCritical() << "Unhandled case:" << value;
    return UnknownError;
}
