#pragma once

#include "MessageBody.h"
#include "UserToImport.h"

#include <QList>

namespace client_server_protocol {

// An administrator creates many accounts at once, in list order. The records hold passwords: the
// text shows their number only, and a bad body's log line the list's size only.
class ImportUsersRequest : public RequestOf<ImportUsersRequest, RequestText::WithoutRequestId>
{
public:
    ImportUsersRequest() = default;
    ImportUsersRequest(int requestId, const QList<UserToImport>& usersToImport)
        : RequestOf(requestId)
        , m_usersToImport(usersToImport)
    {
    }

    const QList<UserToImport>& usersToImport() const { return m_usersToImport; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<UserToImport>, m_usersToImport).holdsSecret()); }

private:
    QList<UserToImport> m_usersToImport;
};

// Always without error: the outcome of single records is not reported.
class ImportUsersResponse : public SimpleResponseOf<ImportUsersResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
