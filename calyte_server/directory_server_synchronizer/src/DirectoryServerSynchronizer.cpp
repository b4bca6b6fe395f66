/*
 * Runs the periodic synchronisation as a chain of signals: sync() opens an administrator session,
 * its Bound state starts the user search, the finished search yields a map of user names to
 * attributes, and applyUsers() writes that map to the accounts. When the map holds names without
 * an account, a hash task on the thread pool comes in between. The chain shares the session
 * pointer, the run number and the hash task id, and sync() resets these before anything else, so a
 * new run does not mix with the one before.
 */
#include "DirectoryServerSynchronizer.h"

#include "DirectoryServerOptions.h"
#include "DirectoryServerPasswordHashTask.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "GreenTimer.h"
#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyEngine.h"
#include "ServerPropertyType.h"
#include "SmartRunnable.h"
#include "User.h"
#include "UserEngine.h"
#include "UserSet.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>
#include <limits>

namespace {

constexpr qint32 SearchTimeLimitSecs = 30;

}  // namespace

DirectoryServerSynchronizer::DirectoryServerSynchronizer(Engine* engine, QObject* parent, qint64 minimumIntervalMs)
    : QObject(parent)
    , m_engine(engine)
    , m_minimumIntervalMs(minimumIntervalMs)
    , m_runTimer(new GreenTimer(this))
{
    connect(m_engine, &Engine::engineEvent, this, &DirectoryServerSynchronizer::onEngineEvent);
    connect(m_runTimer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::sync);
    m_runTimer->setSingleShot(true);
    // The first run waits for the event loop, so the code that constructs this object finishes
    // before any connection is opened.
    GreenTimer::singleShot(0, this, &DirectoryServerSynchronizer::sync);
}

void DirectoryServerSynchronizer::onEngineEvent(const EngineEvent& event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    // The cast relies on the type check above; another event type must not reach it.
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    if (changed.serverProperty().type() == ServerPropertyType::DirectoryServerOptions)
        sync();
}

// The clean-up comes before the check of the options, so switching the directory or the user
// synchronisation off also stops a run under way. The timer then stays stopped until the options
// change again.
void DirectoryServerSynchronizer::sync()
{
    m_runTimer->stop();
    dropAdminSession();
    ++m_runNumber;
    if (m_hashTaskId != 0) {
        // This alone is not enough to silence the task: its finished signal may already be queued
        // for this thread. The run number raised above covers that case.
        SmartRunnable::requestInterruption(m_hashTaskId);
        m_hashTaskId = 0;
    }

    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;

    m_adminSession = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    connect(m_adminSession->client(), &LdapClient::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged);

    // Counted from the start of this run; a stored interval that does not fit the timer is
    // clamped to the longest one that does (about 24.8 days).
    const qint64 interval =
        qMin<qint64>(qMax(options.userSyncIntervalInMillis(), m_minimumIntervalMs), std::numeric_limits<qint32>::max());
    // With the default floor, a stored 10000 becomes 30000, and 3000000000 becomes 2147483647. The
    // timer is single-shot and started here, before the outcome of the run is known, so a failed
    // run is still followed by another.
    m_runTimer->start(interval);
}

void DirectoryServerSynchronizer::dropAdminSession()
{
    if (!m_adminSession)
        return;
    LdapClient* client = m_adminSession->client();
    // Cuts the session's own slot too, so a dropped session can no longer send its bind.
    disconnect(client, nullptr, nullptr, nullptr);
    // The search results are children of the client with their own connection to this object.
    // Without this loop a late result could still start an update of the accounts.
    for (QObject* child : client->children())
        disconnect(child, nullptr, this, nullptr);
    // Deferred because this is also called from slots of the client and of its results: deleting
    // at once would destroy the sender in the middle of its signal. The pointer is cleared by
    // hand, as a QPointer clears itself only when the object is really destroyed.
    m_adminSession->deleteLater();
    m_adminSession = nullptr;
}

void DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged()
{
    if (!m_adminSession)
        return;
    LdapClient* client = m_adminSession->client();
    switch (client->state()) {
    case LdapClient::Unconnected:
    case LdapClient::BindFailed:
    case LdapClient::SocketError:
        // No account has been touched at this point, and the timer started by sync() brings the
        // next attempt.
        dropAdminSession();
        return;
    case LdapClient::Connected:
        return;
    case LdapClient::Bound:
        break;
    }

    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    const LdapSearchConfig config(
        options.baseDnForUserAuth(), LdapSearchConfig::WholeSubtree, LdapSearchConfig::DerefAlways, 0,
        SearchTimeLimitSecs, false,
        QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(options.attrNameForUserAuth())),
        DirectoryServerUserSynchronizerUtil::directoryAttributeNamesToSynchronize(m_engine));
    LdapSearchResults* results = client->search(config);
    if (results == nullptr)
        return;
    connect(results, &LdapSearchResults::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged);
}

void DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged()
{
    auto* results = qobject_cast<LdapSearchResults*>(sender());
    if (results == nullptr)
        return;
    // The results, a grandchild of the session, stay readable until the deferred delete.
    dropAdminSession();
    // The first state change ends the run either way, since the session is already dropped:
    // anything but Finished counts as a failure, and no account is changed on it.
    if (results->state() != LdapSearchResults::Finished) {
        qDebug() << "Directory Server search failure";
        return;
    }

    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    const QMap<QString, QList<LdapAttribute>> users = collectUsers(results->results(), options.attrNameForUserAuth());
    if (users.isEmpty()) {
        // A wrong base DN or access rule must not suspend every directory account.
        qWarning().noquote() << "Directory Server search found no Users, no User is suspended, base DN: "
                                    + options.baseDnForUserAuth();
        return;
    }

    QStringList newUserNames;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        // Hashes are slow to make, so they are ordered just for names without an account; existing
        // accounts keep theirs.
        if (m_engine->userEngine()->findUserByUserName(it.key()).isNull())
            newUserNames.append(it.key());
    }
    if (newUserNames.isEmpty()) {
        applyUsers(users, {});
        return;
    }

    DirectoryServerPasswordHashTask* task = DirectoryServerPasswordHashTask::forRandomPasswords(newUserNames.size());
    const quint64 runNumber = m_runNumber;
    connect(task, &DirectoryServerPasswordHashTask::finished, this,
            [this, runNumber, users, newUserNames](const QStringList& hashes) {
                // If run 4 ordered the hashes and a change of the options began run 5, the late
                // signal still carries 4 and is ignored. The check must come before the id is
                // cleared, which by then may belong to the task of run 5.
                if (runNumber != m_runNumber)
                    return;
                m_hashTaskId = 0;
                QMap<QString, QString> newUserHashes;
                // Hashes are matched to names by position; the second bound guards against a
                // shorter list.
                for (int i = 0; i < newUserNames.size() && i < hashes.size(); ++i)
                    newUserHashes.insert(newUserNames.at(i), hashes.at(i));
                applyUsers(users, newUserHashes);
            });
    // The finished signal is queued from the pool thread to this one, so the slot above cannot
    // clear the id before it is stored here.
    m_hashTaskId = task->start();
}

void DirectoryServerSynchronizer::applyUsers(const QMap<QString, QList<LdapAttribute>>& users,
                                             const QMap<QString, QString>& newUserHashes)
{
    UserEngine* userEngine = m_engine->userEngine();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        const User user = userEngine->findUserByUserName(it.key());
        // An existing account is passed its own hash, so this path does not change its password.
        QString passwordHash = user.passwordHash();
        if (user.isNull()) {
            // An account that vanished since the search has no hash yet: the next run takes it.
            if (!newUserHashes.contains(it.key()))
                continue;
            passwordHash = newUserHashes.value(it.key());
        }
        DirectoryServerUserSynchronizerUtil(m_engine, it.key(), passwordHash, it.value()).sync();
    }

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const User& user : userEngine->allUsers()) {
        // Presence is judged by the collected names, not by the success of the update above: an
        // account whose entry was refused is not suspended for that.
        if (!user.properties().isUserFromDirectoryServer() || users.contains(user.userName()))
            continue;
        qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: " + user.userName();
        // Clearing the mark makes this happen once: later runs leave the account alone.
        UserProperties properties = user.properties();
        properties.setUserFromDirectoryServer(false);
        // Suspends the account and keeps its id, password hash, administrator flag and creation
        // time. With the mark cleared it counts as a local account, so a later entry of the same
        // name is refused by DirectoryServerUserSynchronizerUtil::sync().
        userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(), UserStatus::Suspended,
                                    user.isAdmin(), properties, user.createdUtcMillis(), now));
    }
}

QMap<QString, QList<LdapAttribute>> DirectoryServerSynchronizer::collectUsers(const QList<LdapSearchResultEntry>& entries,
                                                                             const QString& userNameAttribute)
{
    QMap<QString, QList<LdapAttribute>> users;
    for (const LdapSearchResultEntry& entry : entries) {
        QString userName;
        for (const LdapAttribute& attribute : entry.attributes()) {
            if (attribute.name() == userNameAttribute) {
                if (!attribute.values().isEmpty())
                    userName = attribute.values().first().toString().toLower();
                break;
            }
        }
        // Covers a missing attribute, one without values and an empty first value alike.
        if (userName.isEmpty())
            continue;
        // Entries named Bob, anna and Anna give the keys anna and bob; the third one meets the
        // existing key and is skipped, so its attributes are not merged into the first.
        if (users.contains(userName)) {
            qWarning().noquote() << "Found duplicate userName records when synchronizing Directory Users, "
                                    " probably you have two or more Directory Users with different letters case, "
                                    " Calyte lower-cases all User names, duplicate userName : "
                                        + userName;
            continue;
        }
        users.insert(userName, entry.attributes());
    }
    return users;
}
