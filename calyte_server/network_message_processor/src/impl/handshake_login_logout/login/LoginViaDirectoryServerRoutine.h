#pragma once

#include "LoginRequest.h"
#include "LoginResponse.h"
#include "LoginViaLocalDatabaseRoutine.h"

#include <QObject>
#include <QPointer>

class CalyteServer;
class DirectoryServerSession;
class LdapClient;
class UserSession;

namespace network_message_processor_impl {

class DirectoryLoginRegistry;

// The login through the directory server: binds as the directory's administrator, searches the
// entry of the typed name, binds as that entry with the typed password, synchronises the local
// account from the entry and then finishes as a local login against it. A change of the
// directory options while it waits ends it as unavailable. Answers at most once and deletes
// itself with its directory sessions.
class LoginViaDirectoryServerRoutine : public QObject
{
    Q_OBJECT

public:
    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest& request, CalyteServer* server,
                                   const LoginRequester& requester);
    ~LoginViaDirectoryServerRoutine() override;

    void startAndDeleteLater();
    // Ends a login still waiting for the directory as unavailable.
    void onDirectoryServerOptionsChanged();

signals:
    void done(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr,
              bool isSessionNew);

private slots:
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUserSearchResultsStateChanged();
    void onDirectoryServerUserSessionStateChanged();

private:
    void replyWithError(const client_server_protocol::LoginResponseStatus& status);
    // True when bound; answers unavailable for a lost connection and the given status for a
    // refused bind; false without an answer while the bind is under way.
    bool isBoundElseReply(const LdapClient* client,
                          const client_server_protocol::LoginResponseStatus& bindRefusedStatus);
    void continueAsLocalLogin();
    QString searchQuery() const;

    const client_server_protocol::LoginRequest m_request;
    QPointer<CalyteServer> m_server;
    const LoginRequester m_requester;
    const QPointer<DirectoryLoginRegistry> m_registry;
    DirectoryServerSession* m_adminSession = nullptr;
    DirectoryServerSession* m_userSession = nullptr;
    bool m_isUserSearchStarted = false;
    bool m_isAnswered = false;
};

}  // namespace network_message_processor_impl
