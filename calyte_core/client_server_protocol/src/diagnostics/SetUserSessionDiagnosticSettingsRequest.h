#pragma once

#include "MessageBody.h"
#include "UserSessionDiagnosticSettings.h"

namespace client_server_protocol {

namespace message_body::wire {

// A record whose decoder never fails, decoded even from the empty bytes the reader gives after
// an error: its own log line then comes before "Wrong args:".
struct RecordDecodedAfterAnyRead : Record
{
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        *value = T::fromByteArray(reader->nextByteArray());
        return true;
    }
};

}  // namespace message_body::wire

// The echo switches of the requester's own session. Settings that do not decode read as the null
// record; only a missing or mistyped item makes the body bad.
class SetUserSessionDiagnosticSettingsRequest : public RequestOf<SetUserSessionDiagnosticSettingsRequest>
{
public:
    SetUserSessionDiagnosticSettingsRequest() = default;
    SetUserSessionDiagnosticSettingsRequest(int requestId,
                                            const UserSessionDiagnosticSettings& userSessionDiagnosticSettings)
        : RequestOf(requestId)
        , m_userSessionDiagnosticSettings(userSessionDiagnosticSettings)
    {
    }

    const UserSessionDiagnosticSettings& userSessionDiagnosticSettings() const
    {
        return m_userSessionDiagnosticSettings;
    }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(RecordDecodedAfterAnyRead, m_userSessionDiagnosticSettings));
    }

private:
    UserSessionDiagnosticSettings m_userSessionDiagnosticSettings;
};

class SetUserSessionDiagnosticSettingsResponse : public SimpleResponseOf<SetUserSessionDiagnosticSettingsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
