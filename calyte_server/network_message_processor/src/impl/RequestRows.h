#pragma once

#include "NetworkMessage.h"
#include "Permission.h"

#include "attachment/AttachmentRows.h"
#include "call/CallRows.h"
#include "diagnostics/DiagnosticsRows.h"
#include "handshake_login_logout/HandshakeLoginLogoutRows.h"
#include "presence_statuses/PresenceStatusesRows.h"
#include "room/RoomRows.h"
#include "settings/SettingsRows.h"
#include "text_message/TextMessageRows.h"
#include "user/UserRows.h"

class CalyteServer;
class TcpConnection;
class UserSession;

// One row per message type a client may send, in a list per feature folder (<folder>/<Folder>Rows.h):
//
// X(Message, login, rule, Handler)
//   Message  the message class of client_server_protocol; its type number comes from the type list
//   login    NoLogin: a request served at once, before any login, with user id -1 and no session;
//            Login:   served to a logged-in user after its rule has granted it
//   rule     the permission of a logged-in sender, evaluated with the message as its class (r), the
//            sender's user id (u), the engine (e) and the PermissionChecker (c): a permission
//            watcher, a Permission, or one of Granted (every logged-in user), AdminOnly (an existing,
//            Active administrator), Unexpected (refused as a message the server does not expect)
//   Handler  for a request, its RequestHandlerOf<Message> class, defined with its
//            CALYTE_REQUEST_HANDLER(Handler) line; for any other message, the class whose static
//            handle(const Message&, CalyteServer*, UserSession*, TcpConnection*) relays it;
//            Unserved for a granted type that nobody serves (answered "Unhandled case: ")
//
// Every request type of the type list has exactly one row (checked at compile time in
// RequestRows.cpp). Adding a request: its message class (and its response's), their lines in
// NetworkMessageTypeList.h as Built, their headers in NetworkMessageClasses.h, its row, and its
// handler's source file.

// Types without a handler of their own.
#define CALYTE_UNSERVED_ROWS(X)                                                                                       \
    X(SendInviteRequest, Login, Granted, Unserved)                                                                    \
    X(AcceptInviteRequest, Login, Granted, Unserved)                                                                  \
    X(DeclineInviteRequest, Login, Granted, Unserved)                                                                 \
    X(UdpPingRequest, Login, Permission::denied(QStringLiteral("Unsupported Protocol")), Unserved)                    \
    X(TelemetrySnapshotsRequest, Login, Unexpected, Unserved)                                                         \
    X(SetTelemetryEventsEnabledRequest, Login, Unexpected, Unserved)

#define CALYTE_REQUEST_ROWS(X)              \
    CALYTE_HANDSHAKE_LOGIN_LOGOUT_ROWS(X)   \
    CALYTE_USER_ROWS(X)                     \
    CALYTE_DIAGNOSTICS_ROWS(X)              \
    CALYTE_PRESENCE_STATUSES_ROWS(X)        \
    CALYTE_CALL_ROWS(X)                     \
    CALYTE_TEXT_MESSAGE_ROWS(X)             \
    CALYTE_ATTACHMENT_ROWS(X)               \
    CALYTE_ROOM_ROWS(X)                     \
    CALYTE_SETTINGS_ROWS(X)                 \
    CALYTE_UNSERVED_ROWS(X)

namespace network_message_processor_impl {

class PermissionChecker;
class RequestHandler;

// A row as dispatch uses it: the first of its lookups by type.
struct RequestRow
{
    using Rule = Permission (*)(const PermissionChecker& checker, const client_server_protocol::NetworkMessage& message);
    using CreateHandler = RequestHandler* (*)(const client_server_protocol::Request& request);
    using Relay = void (*)(const client_server_protocol::NetworkMessage& message, CalyteServer* server,
                           UserSession* session, TcpConnection* connection);

    bool needsLogin = true;
    // Null: refused as unexpected.
    Rule rule = nullptr;
    // Null for a type that is no request or has no handler.
    CreateHandler createHandler = nullptr;
    // Null for a request or a type that nobody serves.
    Relay relay = nullptr;
};

// The row of a type; an empty row (login needed, refused as unexpected, no handler) for a type
// without one, including numbers outside the type list.
const RequestRow& requestRowOf(client_server_protocol::NetworkMessageType type);

}  // namespace network_message_processor_impl
