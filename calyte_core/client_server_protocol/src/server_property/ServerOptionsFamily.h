#pragma once

#include "DirectoryServerOptions.h"
#include "RecordBodyOf.h"
#include "ServerPushNotificationOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"
#include "WebClientOptions.h"

namespace client_server_protocol {

// A server-wide option record has a family of five messages named after it (X):
//   XRequest       SimpleRequestOf               asks for the stored record
//   XResponse      ServerOptionsResponseOf       error item, then the record
//   SetXRequest    SetServerOptionsRequestOf     the record to store; prints no null flag
//   SetXResponse   SimpleResponseOf              confirms
//   XChangedEvent  ServerOptionsChangedEventOf   the record after it changed
// A record that does not decode never makes these bodies bad: the record's fromByteArray() logs
// and gives its null record. None of the requests is refused with a response of its own.
template <typename Derived, typename RecordItem>
using ServerOptionsResponseOf = RecordResponseOf<Derived, RecordItem>;
template <typename Derived, typename RecordItem>
using SetServerOptionsRequestOf = SetRecordRequestOf<Derived, RecordItem, RequestText::WithoutNullFlag>;
template <typename Derived, typename RecordItem, MessageText messageText = MessageText::Own>
using ServerOptionsChangedEventOf = RecordChangedEventOf<Derived, RecordItem, messageText>;

// The records of the five families. The directory, SMTP and push records hold a password or key,
// which their own texts hide.
struct DirectoryServerOptionsItem : RecordItemOf<DirectoryServerOptions, true>
{
    static constexpr const char* label = "m_directoryServerOptions";
};

struct SmtpServerOptionsItem : RecordItemOf<SmtpServerOptions, true>
{
    static constexpr const char* label = "m_smtpServerOptions";
};

struct ServerPushNotificationOptionsItem : RecordItemOf<ServerPushNotificationOptions, true>
{
    static constexpr const char* label = "m_serverPushNotificationOptions";
};

struct UserSelfRegistrationOptionsItem : RecordItemOf<UserSelfRegistrationOptions>
{
    static constexpr const char* label = "m_userSelfRegistrationOptions";
};

// The web-client messages read their record with webClientOptions(), which is also its label.
struct WebClientOptionsItem : RecordItemOf<WebClientOptions>
{
    static constexpr const char* label = "webClientOptions()";
};

}  // namespace client_server_protocol
