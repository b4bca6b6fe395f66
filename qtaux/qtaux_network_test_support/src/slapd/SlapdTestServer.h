#pragma once

#include "TestUtil.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

namespace test_support {

// One person of the directory that SlapdTestServer fills.
struct SlapdTestPerson
{
    QString uid;
    QString cn;
    QString sn;
    QString givenName;
    QStringList mail;
    QString telephoneNumber;
    QString title;
    QByteArray jpegPhoto;
};

// A slapd of the test's own on loopback: a cn=config directory and an MDB database in a
// temporary directory, the core, cosine and inetOrgPerson schemas, a suffix and root DN of its
// own with a random password, and the people of people() under peopleDn(). Debian's slapd,
// slapadd, ldapadd and ldapsearch do the work; the server is stopped when the object goes.
class SlapdTestServer
{
public:
    struct Options
    {
        // PEM files of the ldaps:// listener; without both there is none.
        QString certificatePath;
        QString privateKeyPath;
        // olcAllows values ("bind_anon_cred", ...).
        QStringList allows;
        // olcSizeLimit of the database; 0 keeps slapd's default.
        int sizeLimit = 0;
        // slapd writes its "stats" lines (connections and operations) to log().
        bool logsOperations = false;
    };

    SlapdTestServer();
    explicit SlapdTestServer(const Options& options);
    ~SlapdTestServer();
    SlapdTestServer(const SlapdTestServer&) = delete;
    SlapdTestServer& operator=(const SlapdTestServer&) = delete;

    // Writes and loads the configuration, starts slapd, waits for its port and adds the people.
    // False with the reason (the tools' own output included) when any step fails.
    bool start(QString* error);
    void stop();
    bool isRunning() const;
    // SIGSTOP: slapd keeps its connections but answers nothing until it is killed.
    bool suspend();
    // SIGKILL and the wait for its end: the connections drop without a word.
    void kill();
    // What slapd wrote so far.
    QByteArray log();

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 ldapPort() const { return m_ldapPort; }
    // 0 without a certificate.
    quint16 ldapsPort() const { return m_ldapsPort; }
    static QString suffix() { return QStringLiteral("dc=calyte,dc=test"); }
    static QString rootDn() { return QStringLiteral("cn=admin,dc=calyte,dc=test"); }
    static QString peopleDn() { return QStringLiteral("ou=people,dc=calyte,dc=test"); }
    static QString personDn(const QString& uid) { return QStringLiteral("uid=") + uid + QLatin1Char(',') + peopleDn(); }
    QString rootPassword() const { return m_rootPassword; }
    // The userPassword of every person.
    QString peoplePassword() const { return m_peoplePassword; }
    static QList<SlapdTestPerson> people();

    // ldapsearch -LLL as the root DN over ldap://, unwrapped LDIF; the arguments follow the
    // connection options (for example -b, a filter, attribute names).
    bool search(const QStringList& arguments, QString* ldif, QString* error) const;
    // ldapmodify as the root DN over ldap:// with the ManageDsaIT control, so that referral
    // objects are written as entries; the LDIF holds changetype records (add, delete, modify).
    bool modify(const QByteArray& ldif, QString* error);

private:
    bool hasTls() const;
    bool writeFiles(QString* error);
    // Starts slapd on new free ports and waits for it to listen.
    bool launch(QString* error);
    bool run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error) const;
    bool waitForPort(QString* error);

    Options m_options;
    TempDir m_dir;
    std::unique_ptr<QProcess> m_slapd;
    quint16 m_ldapPort = 0;
    quint16 m_ldapsPort = 0;
    QByteArray m_log;
    QString m_rootPassword;
    QString m_peoplePassword;
};

}  // namespace test_support
