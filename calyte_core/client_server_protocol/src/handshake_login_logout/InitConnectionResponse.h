#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body carries no error: a refused binding reaches the client as UnknownError.
class InitConnectionResponse : public ResponseOf<InitConnectionResponse, ErrorItem::Absent>
{
public:
    // Printed as numbers; 2 is not a status.
    enum Status : qint8 {
        Success = 0,
        UserSessionNotFound = 1,
        UnknownError = 3,
    };

    InitConnectionResponse() = default;
    InitConnectionResponse(int requestId, const ResponseError& error)
        : ResponseOf(requestId, error)
    {
    }
    InitConnectionResponse(int requestId, Status status)
        : ResponseOf(requestId, ResponseError())
        , m_status(status)
    {
    }

    Status status() const { return m_status; }

    // A number that is no status is logged and gives UnknownError.
    static Status castToStatus(qint8 statusValue);

    static auto body() { return declareBody(CALYTE_ITEM_AS(Enumeration<&castToStatus>, m_status)); }

private:
    Status m_status = UnknownError;
};

}  // namespace client_server_protocol
