#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// The values with their numbers, X(name, number).
#define CALL_END_REASON_VALUES(X)  \
    X(Unknown, 0)                  \
    X(DialingCanceledByCaller, 1)  \
    X(DialingDeclinedByCallee, 3)  \
    X(HungUp, 4)                   \
    X(CalleeIsBusy, 5)             \
    X(CalleeIsNotLoggedInError, 6) \
    X(CalleeIsWrongError, 7)

// Why a call or its dialing ended. 2 is not a reason.
class CallEndReason
{
public:
    enum Value : qint8 { CALL_END_REASON_VALUES(ENUMERATION_VALUE) };

    CallEndReason(Value value = Unknown)
        : m_value(value)
    {
    }

    // A number that is no reason is logged and gives Unknown.
    static CallEndReason fromInt(int value);
    static const FlatSet<CallEndReason>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const CallEndReason& other) const { return m_value == other.m_value; }
    bool operator!=(const CallEndReason& other) const { return m_value != other.m_value; }
    bool operator<(const CallEndReason& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

}  // namespace client_server_protocol
