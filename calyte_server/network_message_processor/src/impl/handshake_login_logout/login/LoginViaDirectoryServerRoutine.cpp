/*
 * Logs a user in against an LDAP directory as a chain of steps driven by state signals: bind as
 * the administrator, search for the typed name, bind as the entry found with the typed password,
 * synchronise the account, then hand over to the local login. m_isAnswered closes the directory
 * part, and signals that arrive after it is set are ignored. Failures go through replyWithError(),
 * which emits done and schedules the routine's deletion. A change of the directory options can cut
 * the chain short until the user's bind has succeeded.
 */
#include "LoginViaDirectoryServerRoutine.h"

#include "CalyteServer.h"
#include "DirectoryLoginRegistry.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "LdapClient.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchResults.h"
#include "LoginViaLocalDatabaseRoutine.h"
#include "ServerPropertyEngine.h"
#include "ThrottledPasswordCheck.h"
#include "UserSession.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

const qint32 UserSearchTimeLimitSecs = 8;

}  // namespace

// No parent owns the routine: it ends through its own deleteLater(). It is registered from here
// until its destructor.
LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(const LoginRequest& request, CalyteServer* server,
                                                               const LoginRequester& requester)
    : QObject(nullptr)
    , m_request(request)
    , m_server(server)
    , m_requester(requester)
    , m_registry(DirectoryLoginRegistry::instance(server->engine()))
{
    m_registry->add(this);
}

LoginViaDirectoryServerRoutine::~LoginViaDirectoryServerRoutine()
{
    // The registry is a child of the engine and may be gone before this routine.
    if (!m_registry.isNull())
        m_registry->remove(this);
}

void LoginViaDirectoryServerRoutine::startAndDeleteLater()
{
    // An empty password would be an unauthenticated bind, which many directories grant.
    if (m_request.password().isEmpty()) {
        // This emits done before startAndDeleteLater() returns, so the caller must connect to done
        // first.
        replyWithError(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        return;
    }
    const DirectoryServerOptions options = m_server->engine()->serverPropertyEngine()->directoryServerOptions();
    m_adminSession = new DirectoryServerSession(m_server->engine(), options.adminDn(), options.adminPassword(), this);
    connect(m_adminSession->client(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged()
{
    // deleteLater() acts only on a later pass of the event loop, so signals can still arrive after
    // the answer.
    if (m_isAnswered)
        return;
    LdapClient* client = m_adminSession->client();
    // The state is checked before the flag on purpose: a connection lost during the search still
    // gets an error answer, while a repeated Bound signal starts no second search.
    if (!isBoundElseReply(client, LoginResponseStatus::DirectoryServerMisconfigurationError) || m_isUserSearchStarted)
        return;
    m_isUserSearchStarted = true;
    const DirectoryServerOptions options = m_server->engine()->serverPropertyEngine()->directoryServerOptions();
    // The name travels as an assertion value: no filter text is built from it.
    const LdapSearchConfig config(
        options.baseDnForUserAuth(), LdapSearchConfig::WholeSubtree, LdapSearchConfig::DerefAlways, 0,
        UserSearchTimeLimitSecs, false,
        QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(
            options.attrNameForUserAuth(), LdapAttributeValue(m_request.userName().toUtf8()))),
        DirectoryServerUserSynchronizerUtil::directoryAttributeNamesToSynchronize(m_server->engine()));
    LdapSearchResults* results = client->search(config);
    // Without a results object no signal would follow, so the answer has to be given here.
    if (results == nullptr) {
        replyWithError(LoginResponseStatus::DirectoryServerUnavailableError);
        return;
    }
    connect(results, &LdapSearchResults::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged()
{
    // sender() is set only while a signal is being delivered; called directly, this method would
    // do nothing.
    auto* results = qobject_cast<LdapSearchResults*>(sender());
    if (m_isAnswered || results == nullptr || results->state() == LdapSearchResults::InProgress)
        return;
    if (results->state() == LdapSearchResults::Failed) {
        qDebug().noquote() << "Directory Server search failure, search query: " + searchQuery();
        replyWithError(LoginResponseStatus::DirectoryServerUserSearchError);
        return;
    }
    if (results->results().isEmpty()) {
        qDebug().noquote() << "Directory Server search empty, search query: " + searchQuery();
        replyWithError(LoginResponseStatus::NoSuchUserError);
        return;
    }
    // The name must lead to exactly one entry. With two matches no password is tried against
    // either.
    if (results->results().size() > 1) {
        qDebug().noquote() << "Directory Server search found duplicates, search query: " + searchQuery();
        replyWithError(LoginResponseStatus::DirectoryServerDuplicateUsersError);
        return;
    }
    const LdapSearchResultEntry& entry = results->results().constFirst();
    // This second bind is the password check: the entry's own DN with the password as typed. The
    // attributes are kept on the session for the synchronisation after the bind.
    m_userSession = new DirectoryServerSession(m_server->engine(), entry.dn(), m_request.password(), this);
    m_userSession->setAttributes(entry.attributes());
    connect(m_userSession->client(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged()
{
    if (m_isAnswered)
        return;
    LdapClient* client = m_userSession->client();
    // A refused bind means a wrong password here, but a misconfiguration for the administrator's
    // session.
    if (!isBoundElseReply(client, LoginResponseStatus::DirectoryServerInvalidCredentialsError))
        return;
    // From here on only the synchronisation and the local login decide; the sessions are done.
    m_isAnswered = true;
    // Later state changes of this connection no longer matter to the login.
    disconnect(client, &LdapClient::stateChanged, this,
               &LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged);
    // The account is synchronised under the lower-case name, so a typed ADMIN becomes admin; the
    // local login still receives the request as typed.
    DirectoryServerUserSynchronizerUtil::syncWithTypedPassword(
        m_server->engine(), m_request.userName().toLower(), m_request.password(), m_userSession->attributes(), this,
        [this](bool isSynced) {
            if (!isSynced) {
                // Reopened because replyWithError() does nothing while the flag is set.
                m_isAnswered = false;
                replyWithError(LoginResponseStatus::DirectoryServerUnsupportedUserNameError);
                return;
            }
            continueAsLocalLogin();
        });
}

// True only when bound. False means either that an error was answered or that the bind is still
// pending, so callers just return.
bool LoginViaDirectoryServerRoutine::isBoundElseReply(const LdapClient* client,
                                                      const LoginResponseStatus& bindRefusedStatus)
{
    switch (client->state()) {
    case LdapClient::Unconnected:
    case LdapClient::SocketError:
        replyWithError(LoginResponseStatus::DirectoryServerUnavailableError);
        return false;
    case LdapClient::BindFailed:
        replyWithError(bindRefusedStatus);
        return false;
    // Connected but not yet bound: no answer, the next state change decides.
    case LdapClient::Connected:
        return false;
    case LdapClient::Bound:
        break;
    }
    return true;
}

void LoginViaDirectoryServerRoutine::onDirectoryServerOptionsChanged()
{
    // A login whose user bind has succeeded is left to finish.
    if (!m_isAnswered)
        replyWithError(LoginResponseStatus::DirectoryServerUnavailableError);
}

void LoginViaDirectoryServerRoutine::continueAsLocalLogin()
{
    // The server may have gone during the synchronisation; the routine then ends without emitting
    // done.
    if (m_server.isNull()) {
        deleteLater();
        return;
    }
    auto* routine = new LoginViaLocalDatabaseRoutine(m_request, m_server, m_requester);
    // This routine, with its directory sessions, lives until the local one has answered.
    connect(routine, &LoginViaLocalDatabaseRoutine::done, this,
            [this](const LoginResponse& response, UserSession* session, bool isSessionNew) {
                emit done(response, session, isSessionNew);
                deleteLater();
            });
    routine->startAndDeleteLater();
}

void LoginViaDirectoryServerRoutine::replyWithError(const LoginResponseStatus& status)
{
    if (m_isAnswered)
        return;
    // Set before done is emitted, so a call made from a receiver cannot answer a second time.
    m_isAnswered = true;
    // Only failures caused by the typed name or password are logged as failed logins; an empty
    // password counts as a wrong one.
    if (status == LoginResponseStatus::DirectoryServerInvalidCredentialsError)
        ThrottledPasswordCheck::logFailure(ThrottledPasswordCheck::Failure::WrongPassword, m_request.userName(),
                                           m_requester.address.toString());
    else if (status == LoginResponseStatus::NoSuchUserError)
        ThrottledPasswordCheck::logFailure(ThrottledPasswordCheck::Failure::UnknownName, m_request.userName(),
                                           m_requester.address.toString());
    emit done(LoginResponse(m_request.requestId(), status, QByteArray(), -1,
                            !m_server.isNull() && m_server->config().isCloudModeEnabled()),
              nullptr, false);
    // Deferred, because this often runs inside a signal of a client that belongs to this routine.
    deleteLater();
}

// Text for the log only; the search itself uses a filter object.
QString LoginViaDirectoryServerRoutine::searchQuery() const
{
    return m_server->engine()->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth() + QLatin1Char('=')
           + m_request.userName();
}

}  // namespace network_message_processor_impl
