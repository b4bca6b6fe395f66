#pragma once

#include "LdapAttribute.h"
#include "LdapSearchResultEntry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DirectoryServerSession;
class Engine;
class EngineEvent;
class GreenTimer;

// Keeps the local accounts in line with the user entries of the directory server. A run binds
// as the administrator DN, fetches every entry below the base DN that has the user-name
// attribute, creates or updates one account per entry and suspends the accounts that came from
// the directory and have left it. Runs start once after construction, then every interval of the
// directory options (at least 30 s), and at once on every change of the options; a new run drops
// the one before.
class DirectoryServerSynchronizer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultMinimumIntervalMs = 30000;

    // minimumIntervalMs: the floor of the interval between runs; tests lower it.
    DirectoryServerSynchronizer(Engine* engine, QObject* parent,
                                qint64 minimumIntervalMs = DefaultMinimumIntervalMs);

    // The user name (the first value of the user-name attribute, lower-cased) of each entry with
    // its attributes, sorted by user name. Entries without a value are skipped silently; of
    // names that differ only in letter case the first entry is kept, with a warning.
    static QMap<QString, QList<LdapAttribute>> collectUsers(const QList<LdapSearchResultEntry>& entries,
                                                           const QString& userNameAttribute);

private slots:
    void onEngineEvent(const EngineEvent& event);
    void sync();
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUsersSearchResultsStateChanged();

private:
    // Cuts the running session's signals and deletes it later; its results are heard no more.
    void dropAdminSession();
    // Creates or updates the collected users (new ones with the hashes, in name order), then
    // suspends the directory accounts that are not among them.
    void applyUsers(const QMap<QString, QList<LdapAttribute>>& users, const QMap<QString, QString>& newUserHashes);

    Engine* m_engine;
    qint64 m_minimumIntervalMs;
    QPointer<DirectoryServerSession> m_adminSession;
    GreenTimer* m_runTimer;
    // Counts the runs, so that hashes made for a dropped run are not used.
    quint64 m_runNumber = 0;
    qint64 m_hashTaskId = 0;
};
