#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Searches user and display names for the phrase, as the client typed it.
class SearchUserRequest : public RequestOf<SearchUserRequest, RequestText::WithoutRequestId>
{
public:
    SearchUserRequest() = default;
    SearchUserRequest(int requestId, const QString& searchPhrase)
        : RequestOf(requestId)
        , m_searchPhrase(searchPhrase)
    {
    }

    const QString& searchPhrase() const { return m_searchPhrase; }

    static auto body() { return declareBody(CALYTE_ITEM(m_searchPhrase)); }

private:
    QString m_searchPhrase;
};

}  // namespace client_server_protocol
