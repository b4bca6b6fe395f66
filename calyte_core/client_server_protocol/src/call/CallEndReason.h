#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// Why a call or its dialing ended. 2 is not a reason.
class CallEndReason
{
public:
    enum Value : qint8 {
        Unknown = 0,
        DialingCanceledByCaller = 1,
        DialingDeclinedByCallee = 3,
        HungUp = 4,
        CalleeIsBusy = 5,
        CalleeIsNotLoggedInError = 6,
        CalleeIsWrongError = 7,
    };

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
