#pragma once

#include "HttpSession.h"

namespace http_request_processor_impl {

// The HTTP session of the "SessionId" cookie with the requester of its last authenticated
// request. Requests read their requester from their own context, never from here: two requests
// on one session may carry different credentials.
class CalyteHttpSession : public HttpSession
{
    Q_OBJECT

public:
    using HttpSession::HttpSession;

    qint64 calyteUserId() const { return m_calyteUserId; }
    // Empty also for a requester proved by an access token or a password.
    const QByteArray& calyteUserSessionId() const { return m_calyteUserSessionId; }
    void setCalyteUserId(qint64 userId) { m_calyteUserId = userId; }
    void setCalyteUserSessionId(const QByteArray& userSessionId) { m_calyteUserSessionId = userSessionId; }

private:
    qint64 m_calyteUserId = -1;
    QByteArray m_calyteUserSessionId;
};

}  // namespace http_request_processor_impl
