/*
 * Turns a changed server property into the network message that tells the clients about it,
 * choosing message and audience by the property's type. handle() builds the message and gives it
 * to sendToAllUsers() or sendToAdminsOnly(), which pick the connections through a
 * ConnectionSelector; a type without a case sends nothing. Push options take a longer path: old
 * and new values are compared, and a difference in their Firebase part also goes to the Android
 * connections and ends the Android sessions that have none.
 */
#include "ServerPropertyChangedEngineEventHandler.h"

#include "BasicGlobalPermissionsChangedEvent.h"
#include "BasicPrivateRoomPermissionsChangedEvent.h"
#include "BasicPublicRoomPermissionsChangedEvent.h"
#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "DirectoryServerOptionsChangedEvent.h"
#include "Engine.h"
#include "FirebaseOptionsChangedEvent.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPushNotificationOptionsChangedEvent.h"
#include "SmtpServerOptionsChangedEvent.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSet.h"
#include "WebClientOptionsChangedEvent.h"

using namespace client_server_protocol;

ServerPropertyChangedEngineEventHandler::ServerPropertyChangedEngineEventHandler(CalyteServer* server,
                                                                                 QObject* parent)
    : QObject(parent)
    , m_server(server)
{
}

void ServerPropertyChangedEngineEventHandler::handle(const ServerPropertyChangedEngineEvent& event)
{
    ServerPropertyEngine* properties = m_server->engine()->serverPropertyEngine();
    // The permission, directory and push cases send what the property engine holds now, while the
    // SMTP and web-client cases send the value carried by the event.
    switch (event.serverProperty().type().value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        sendToAllUsers(BasicGlobalPermissionsChangedEvent(properties->basicGlobalPermissions()));
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        sendToAllUsers(BasicPublicRoomPermissionsChangedEvent(properties->basicPublicRoomPermissions()));
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        sendToAllUsers(BasicPrivateRoomPermissionsChangedEvent(properties->basicPrivateRoomPermissions()));
        break;
    case ServerPropertyType::ServerPushNotificationOptions:
        handleServerPushNotificationOptionsChanged(event);
        break;
    case ServerPropertyType::DirectoryServerOptions:
        // Only the copy that is sent loses the admin password; the stored options are not touched.
        sendToAdminsOnly(DirectoryServerOptionsChangedEvent(
            ServerOptionsSecrets::withAdminPassword(properties->directoryServerOptions(), QString())));
        break;
    case ServerPropertyType::SmtpServerOptions:
        // The password stays on the server like the other secrets.
        sendToAdminsOnly(SmtpServerOptionsChangedEvent(
            ServerOptionsSecrets::withPassword(event.serverProperty().toSmtpServerOptions(), QString())));
        break;
    case ServerPropertyType::WebClientOptions:
        sendToAdminsOnly(WebClientOptionsChangedEvent(event.serverProperty().toWebClientOptions()));
        break;
    default:
        break;
    }
}

void ServerPropertyChangedEngineEventHandler::handleServerPushNotificationOptionsChanged(
    const ServerPropertyChangedEngineEvent& event)
{
    // The new value is read from the engine and the old one from the event; both comparisons below
    // rest on this pair.
    const ServerPushNotificationOptions current = m_server->engine()->serverPropertyEngine()->serverPushNotificationOptions();
    const ServerPushNotificationOptions old = event.oldServerProperty().toServerPushNotificationOptions();
    if (current != old) {
        // The setter changes its argument in place, so it gets a copy: current stays as stored for
        // the Firebase step below.
        ServerPushNotificationOptions shown = current;
        ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(QString(), &shown);
        sendToAdminsOnly(ServerPushNotificationOptionsChangedEvent(shown));
    }
    const FirebaseOptions firebaseOptions = current.toFirebaseOptions();
    // Tested apart from the administrators' message: a change outside the Firebase part reaches
    // the administrators but leaves the Android clients and their sessions alone.
    if (firebaseOptions != old.toFirebaseOptions()) {
        ConnectionSelector(m_server).connectionsByClientType(ClientType::Android).sendToAll(
            FirebaseOptionsChangedEvent(firebaseOptions));
        deleteInactiveAndroidSessions();
    }
}

void ServerPropertyChangedEngineEventHandler::sendToAllUsers(const NetworkMessage& message) const
{
    ConnectionSelector(m_server).connectionForEveryUserSession().sendToAll(message);
}

void ServerPropertyChangedEngineEventHandler::sendToAdminsOnly(const NetworkMessage& message) const
{
    // The administrators are looked up again for each message, so a change of role counts from the
    // next message on.
    const FlatSet<qint64> adminIds = m_server->engine()->userEngine()->allUsers().usersByAdminRole(true).userIds();
    ConnectionSelector(m_server).connectionsByUserIds(adminIds).sendToAll(message);
}

void ServerPropertyChangedEngineEventHandler::deleteInactiveAndroidSessions() const
{
    // An Android client without a connection cannot learn the new client options.
    for (UserSession* session : m_server->userSessionPool()->userSessionsByClientType(ClientType::Android)) {
        // A session with a connection stays. For the others the destruction waits for the event
        // loop, so no session is destroyed while this loop still walks the list.
        if (m_server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            session->deleteLater();
    }
}
