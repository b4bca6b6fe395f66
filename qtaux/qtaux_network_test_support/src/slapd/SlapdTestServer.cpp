/*
 * Runs a private slapd process for tests, filled with a fixed directory. start() writes the LDIF
 * and password files, loads the configuration offline with slapadd, launches slapd on free ports
 * and adds the people over LDAP with ldapadd; search() and modify() then run the command-line
 * clients against the same port and password file. The calls block while they wait for processes,
 * with time limits on those waits. m_slapd is set from a launch until stop() or kill(), which move
 * the remaining output into m_log and reset it.
 */
#include "SlapdTestServer.h"

#include "RandomUtil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace test_support {

namespace {

// Applied to the start and to the end of a tool separately, so one run() can wait up to 60 seconds
// before it gives up.
constexpr int ToolTimeoutMs = 30000;
constexpr int StartTimeoutMs = 15000;
constexpr int StopTimeoutMs = 10000;
const QString SchemaDir = QStringLiteral("/etc/ldap/schema");
const QString ModuleDir = QStringLiteral("/usr/lib/ldap");

// The probing server closes on return, so the port is known to have been free but is not held.
// Returns 0 when listening fails.
quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Readable by the owner alone: the files hold passwords.
bool writeFile(const QString& path, const QByteArray& contents, QString* error)
{
    QFile file(path);
    // The permissions are narrowed before the contents are written, so the password bytes never
    // lie in a file with wider ones. A file that exists is emptied first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(contents) != contents.size()) {
        *error = QStringLiteral("Cannot write ") + path;
        return false;
    }
    return true;
}

// The result has 276 bytes: 10 in front, the 256 values, and 10 behind.
QByteArray jpegPhoto()
{
    // Every byte value, with the JPEG start and end markers around it, longer than 255 bytes so
    // that its length takes two octets.
    QByteArray photo = QByteArray::fromHex("FFD8FFE000104A464946");
    for (int i = 0; i < 256; ++i)
        photo.append(char(i));
    photo.append(QByteArray::fromHex("3084FFFFFFFF0000FFD9"));
    return photo;
}

// One LDIF line with the value in base64, marked by the double colon, so that non-ASCII text,
// leading spaces or line breaks need no special care: uid with "bob" becomes "uid:: Ym9i".
QByteArray attributeLine(const QString& name, const QString& value)
{
    return name.toUtf8() + ":: " + value.toUtf8().toBase64() + '\n';
}

}  // namespace

SlapdTestServer::SlapdTestServer()
    : SlapdTestServer(Options())
{
}

// Hex keeps the passwords to plain ASCII, 24 characters for 12 random bytes, so they can go into
// files and command input unescaped. They are drawn once per object and stay the same over a
// restart.
SlapdTestServer::SlapdTestServer(const Options& options)
    : m_options(options)
    , m_rootPassword(QString::fromLatin1(RandomUtil::randomByteArray(12).toHex()))
    , m_peoplePassword(QString::fromLatin1(RandomUtil::randomByteArray(12).toHex()))
{
}

SlapdTestServer::~SlapdTestServer()
{
    stop();
}

QList<SlapdTestPerson> SlapdTestServer::people()
{
    // The entries differ on purpose of coverage: alice has two mail values and the only photo, bob
    // is plain ASCII with one mail, zoe has non-ASCII names and title. A \x escape takes in every
    // hex digit that follows, so a letter from a to f right after one needs a split literal.
    return {
        {QStringLiteral("alice"), QStringLiteral("Alice Archer"), QStringLiteral("Archer"), QStringLiteral("Alice"),
         {QStringLiteral("alice@calyte.test"), QStringLiteral("alice.archer@calyte.test")},
         QStringLiteral("+49 30 1234567"), QStringLiteral("Engineer"), jpegPhoto()},
        {QStringLiteral("bob"), QStringLiteral("Bob Baker"), QStringLiteral("Baker"), QStringLiteral("Bob"),
         {QStringLiteral("bob@calyte.test")}, QStringLiteral("+49 30 7654321"), QStringLiteral("Manager"), QByteArray()},
        {QStringLiteral("zoe"), QString::fromUtf8("Zo\xC3\xAB Cl\xC3\xA9ment"), QString::fromUtf8("Cl\xC3\xA9ment"),
         QString::fromUtf8("Zo\xC3\xAB"), {QStringLiteral("zoe@calyte.test")}, QStringLiteral("+33 1 23456789"),
         QString::fromUtf8("Directrice g\xC3\xA9n\xC3\xA9rale"), QByteArray()},
    };
}

bool SlapdTestServer::writeFiles(QString* error)
{
    const QDir dir(m_dir.path());
    if (!m_dir.isValid() || !dir.mkpath(QStringLiteral("slapd.d")) || !dir.mkpath(QStringLiteral("db"))) {
        *error = QStringLiteral("Cannot create the slapd directories");
        return false;
    }

    // Entries are separated by an empty line, which is why each later block begins with a line
    // feed. Their order matters: slapadd adds them one by one, and a parent or definition must
    // come before what uses it.
    QByteArray config;
    config += "dn: cn=config\nobjectClass: olcGlobal\ncn: config\n";
    config += "olcPidFile: " + m_dir.filePath(QStringLiteral("slapd.pid")).toUtf8() + '\n';
    config += "olcArgsFile: " + m_dir.filePath(QStringLiteral("slapd.args")).toUtf8() + '\n';
    for (const QString& allow : m_options.allows)
        config += "olcAllows: " + allow.toUtf8() + '\n';
    if (hasTls()) {
        config += "olcTLSCertificateFile: " + m_options.certificatePath.toUtf8() + '\n';
        config += "olcTLSCertificateKeyFile: " + m_options.privateKeyPath.toUtf8() + '\n';
    }
    // Loads the MDB backend, which defines the olcMdbConfig class; the database entry further down
    // would be rejected without it.
    config += "\ndn: cn=module{0},cn=config\nobjectClass: olcModuleList\ncn: module{0}\n";
    config += "olcModulePath: " + ModuleDir.toUtf8() + "\nolcModuleLoad: back_mdb\n";
    config += "\ndn: cn=schema,cn=config\nobjectClass: olcSchemaConfig\ncn: schema\n";
    // Also in order of dependence: inetorgperson builds on cosine and core. SchemaDir starts with
    // a slash, so the URL gets its three slashes.
    for (const char* schema : {"core", "cosine", "inetorgperson"})
        config += "\ninclude: file://" + SchemaDir.toUtf8() + '/' + schema + ".ldif\n";
    config += "\ndn: olcDatabase={-1}frontend,cn=config\nobjectClass: olcDatabaseConfig\n"
              "objectClass: olcFrontendConfig\nolcDatabase: {-1}frontend\n";
    config += "\ndn: olcDatabase={0}config,cn=config\nobjectClass: olcDatabaseConfig\nolcDatabase: {0}config\n"
              "olcAccess: {0}to * by * none\n";
    config += "\ndn: olcDatabase={1}mdb,cn=config\nobjectClass: olcDatabaseConfig\nobjectClass: olcMdbConfig\n"
              "olcDatabase: {1}mdb\n";
    config += "olcDbDirectory: " + m_dir.filePath(QStringLiteral("db")).toUtf8() + '\n';
    // 32 MiB, in bytes.
    config += "olcDbMaxSize: 33554432\n";
    config += "olcSuffix: " + suffix().toUtf8() + "\nolcRootDN: " + rootDn().toUtf8() + '\n';
    config += attributeLine(QStringLiteral("olcRootPW"), m_rootPassword);
    // The first matching rule decides. userPassword can be changed by its owner and used to
    // authenticate, but not read by other users; everything else is readable, even without a bind.
    // With the two rules swapped, the passwords would be readable too. The root DN is not subject
    // to these rules.
    config += "olcAccess: {0}to attrs=userPassword by self write by anonymous auth by * none\n"
              "olcAccess: {1}to * by * read\n";
    if (m_options.sizeLimit > 0)
        config += "olcSizeLimit: " + QByteArray::number(m_options.sizeLimit) + '\n';

    // Parents come first here as well: the suffix, then the people unit, then the persons. The dc
    // value must match the first part of suffix(), and ou that of peopleDn().
    QByteArray people;
    people += "dn: " + suffix().toUtf8() + "\nobjectClass: dcObject\nobjectClass: organization\ndc: calyte\n"
              "o: Calyte Test\n";
    people += "\ndn: " + peopleDn().toUtf8() + "\nobjectClass: organizationalUnit\nou: people\n";
    // Qualified because the local byte array hides the method's name.
    for (const SlapdTestPerson& person : SlapdTestServer::people()) {
        people += '\n' + attributeLine(QStringLiteral("dn"), personDn(person.uid));
        people += "objectClass: inetOrgPerson\n";
        people += attributeLine(QStringLiteral("uid"), person.uid);
        people += attributeLine(QStringLiteral("cn"), person.cn);
        people += attributeLine(QStringLiteral("sn"), person.sn);
        people += attributeLine(QStringLiteral("givenName"), person.givenName);
        for (const QString& mail : person.mail)
            people += attributeLine(QStringLiteral("mail"), mail);
        people += attributeLine(QStringLiteral("telephoneNumber"), person.telephoneNumber);
        people += attributeLine(QStringLiteral("title"), person.title);
        // An empty photo leaves the attribute out instead of adding an empty value.
        if (!person.jpegPhoto.isEmpty())
            people += "jpegPhoto:: " + person.jpegPhoto.toBase64() + '\n';
        people += attributeLine(QStringLiteral("userPassword"), m_peoplePassword);
    }

    // The password file gets no line feed at its end: the client tools' -y option takes the whole
    // file as the password. The chain stops at the first failure, so error names the file
    // concerned.
    return writeFile(m_dir.filePath(QStringLiteral("config.ldif")), config, error)
        && writeFile(m_dir.filePath(QStringLiteral("people.ldif")), people, error)
        && writeFile(m_dir.filePath(QStringLiteral("rootpw")), m_rootPassword.toUtf8(), error);
}

// Runs a tool to its end and succeeds only on a normal exit with code 0. output may be null and is
// set on success alone; error must point to a string and is written on failure alone.
bool SlapdTestServer::run(const QString& program, const QStringList& arguments, QByteArray* output,
                          QString* error) const
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(ToolTimeoutMs)) {
        *error = program + QStringLiteral(" does not start: ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(ToolTimeoutMs)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(StopTimeoutMs);
        *error = program + QStringLiteral(" did not finish in time");
        return false;
    }
    // Read before the exit check because it serves both ways: as the result on success, and ahead
    // of the standard error text in the message on failure.
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed (") + QString::number(process.exitCode()) + QStringLiteral("): ")
            + QString::fromUtf8(out + process.readAllStandardError());
        return false;
    }
    if (output != nullptr)
        *output = out;
    return true;
}

// Finds out whether slapd listens by connecting to its LDAP port again and again; a started
// process alone does not prove that. The ldaps port is not tried.
bool SlapdTestServer::waitForPort(QString* error)
{
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        // Checked first in each round, so a slapd that ended, for example because its port was
        // taken, is reported at once with its output rather than after the full 15 seconds.
        if (m_slapd->state() == QProcess::NotRunning) {
            *error = QStringLiteral("slapd ended: ") + QString::fromUtf8(m_slapd->readAll());
            return false;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_ldapPort);
        if (socket.waitForConnected(200))
            return true;
        // Serves as the pause between attempts, cut short if slapd ends. It also lets QProcess
        // notice that end, since no event loop runs here to update state().
        m_slapd->waitForFinished(50);
    }
    *error = QStringLiteral("slapd does not listen on port ") + QString::number(m_ldapPort) + QStringLiteral(": ")
        + QString::fromUtf8(m_slapd->readAll());
    return false;
}

bool SlapdTestServer::hasTls() const
{
    // Both paths are needed; with one alone, neither the TLS settings nor the ldaps listener are
    // set up.
    return !m_options.certificatePath.isEmpty() && !m_options.privateKeyPath.isEmpty();
}

bool SlapdTestServer::launch(QString* error)
{
    // Chosen anew on each call, so a retry does not run into the same taken port. ldapPort() and
    // ldapsPort() are therefore settled only once start() has returned.
    m_ldapPort = freePort();
    m_ldapsPort = hasTls() ? freePort() : 0;
    if (m_ldapPort == 0 || (hasTls() && m_ldapsPort == 0)) {
        *error = QStringLiteral("No free port on loopback");
        return false;
    }
    QString urls = QStringLiteral("ldap://") + host() + QLatin1Char(':') + QString::number(m_ldapPort) + QLatin1Char('/');
    if (hasTls())
        urls += QStringLiteral(" ldaps://") + host() + QLatin1Char(':') + QString::number(m_ldapsPort) + QLatin1Char('/');
    m_slapd = std::make_unique<QProcess>();
    // slapd logs to standard error; merged, its output reaches both the error messages and log()
    // through one readAll().
    m_slapd->setProcessChannelMode(QProcess::MergedChannels);
    // -d keeps slapd in the foreground, so that this object owns the process.
    const QString debugLevel = m_options.logsOperations ? QStringLiteral("256") : QStringLiteral("0");
    m_slapd->start(QStringLiteral("slapd"), {QStringLiteral("-d"), debugLevel, QStringLiteral("-h"), urls,
                                             QStringLiteral("-F"), m_dir.filePath(QStringLiteral("slapd.d"))});
    if (!m_slapd->waitForStarted(ToolTimeoutMs)) {
        *error = QStringLiteral("slapd does not start: ") + m_slapd->errorString();
        m_slapd.reset();
        return false;
    }
    if (!waitForPort(error)) {
        // Ends a slapd that runs but does not answer, and clears m_slapd for the next attempt.
        stop();
        return false;
    }
    return true;
}

// Does nothing when slapd runs already. Otherwise the order is fixed: slapadd fills the
// configuration directory while no slapd uses it, and ldapadd needs the listening server. Go by
// the return value, not by error, which can keep the text of an earlier launch attempt even on
// success.
bool SlapdTestServer::start(QString* error)
{
    if (isRunning())
        return true;
    // Database number 0 is cn=config, so this load creates the configuration and not the people.
    if (!writeFiles(error)
        || !run(QStringLiteral("slapadd"),
                {QStringLiteral("-n"), QStringLiteral("0"), QStringLiteral("-F"), m_dir.filePath(QStringLiteral("slapd.d")),
                 QStringLiteral("-l"), m_dir.filePath(QStringLiteral("config.ldif"))},
                nullptr, error))
        return false;
    // Another process may take a free port before slapd binds it: then again with new ports.
    bool launched = false;
    for (int attempt = 0; attempt < 3 && !launched; ++attempt)
        launched = launch(error);
    if (!launched)
        return false;
    const QString url = QStringLiteral("ldap://") + host() + QLatin1Char(':') + QString::number(m_ldapPort);
    // A simple bind as the root DN, with the password taken from a file so that it does not appear
    // among the process arguments.
    if (!run(QStringLiteral("ldapadd"),
             {QStringLiteral("-x"), QStringLiteral("-H"), url, QStringLiteral("-D"), rootDn(), QStringLiteral("-y"),
              m_dir.filePath(QStringLiteral("rootpw")), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("people.ldif"))},
             nullptr, error)) {
        // Without its people the server is of no use to a test, so a failed load does not leave it
        // running.
        stop();
        return false;
    }
    return true;
}

// May be called at any time and more than once; without a process it returns at once. The port
// numbers keep their last values afterwards.
void SlapdTestServer::stop()
{
    if (!m_slapd)
        return;
    if (m_slapd->state() != QProcess::NotRunning) {
        // A suspended slapd would not see the SIGTERM.
        ::kill(static_cast<pid_t>(m_slapd->processId()), SIGCONT);
        m_slapd->terminate();
        // A slapd that ignores the request for 10 seconds is killed, so the call can take up to 20
        // seconds.
        if (!m_slapd->waitForFinished(StopTimeoutMs)) {
            m_slapd->kill();
            m_slapd->waitForFinished(StopTimeoutMs);
        }
    }
    // Must come before the reset, which would discard output that was not read yet.
    m_log += m_slapd->readAll();
    m_slapd.reset();
}

// True only once the kernel reports the process as stopped, so a test can rely on getting no
// answer from then on. On a timeout it returns false, though the signal has been sent.
bool SlapdTestServer::suspend()
{
    if (!isRunning() || ::kill(static_cast<pid_t>(m_slapd->processId()), SIGSTOP) != 0)
        return false;
    // The signal is delivered asynchronously: wait until the process shows as stopped ("T").
    QFile stat(QStringLiteral("/proc/") + QString::number(m_slapd->processId()) + QStringLiteral("/stat"));
    QDeadlineTimer deadline(StopTimeoutMs);
    while (!deadline.hasExpired()) {
        // Opened anew in each round to get the current state rather than the text read before.
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        stat.close();
        // The state letter follows the command name, which stands in parentheses and may contain
        // some itself, hence the last one. In "4242 (slapd) T 1" it is at index 11, and the letter
        // at 13.
        const qsizetype end = line.lastIndexOf(')');
        if (end >= 0 && line.mid(end + 2, 1) == "T")
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Unlike stop(), this needs no SIGCONT first, since SIGKILL ends a suspended process too, and
// slapd gets no chance to close its connections in order.
void SlapdTestServer::kill()
{
    if (!m_slapd)
        return;
    m_slapd->kill();
    m_slapd->waitForFinished(StopTimeoutMs);
    m_log += m_slapd->readAll();
    m_slapd.reset();
}

// Drains what the process has written since the last read and returns the whole text gathered so
// far, over restarts too. Output that waitForPort put into an error message has been taken out
// already and is not repeated here.
QByteArray SlapdTestServer::log()
{
    if (m_slapd)
        m_log += m_slapd->readAll();
    return m_log;
}

// The server must be running. Each call overwrites the same LDIF file in the temporary directory,
// which is removed with the object.
bool SlapdTestServer::modify(const QByteArray& ldif, QString* error)
{
    const QString path = m_dir.filePath(QStringLiteral("modify.ldif"));
    if (!writeFile(path, ldif, error))
        return false;
    const QString url = QStringLiteral("ldap://") + host() + QLatin1Char(':') + QString::number(m_ldapPort);
    return run(QStringLiteral("ldapmodify"),
               {QStringLiteral("-x"), QStringLiteral("-M"), QStringLiteral("-H"), url, QStringLiteral("-D"), rootDn(),
                QStringLiteral("-y"), m_dir.filePath(QStringLiteral("rootpw")), QStringLiteral("-f"), path},
               nullptr, error);
}

bool SlapdTestServer::isRunning() const
{
    // A suspended slapd still counts as running.
    return m_slapd && m_slapd->state() == QProcess::Running;
}

// ldif is set on success alone. A filter that matches nothing under an existing base still
// succeeds, with no entries; a base that does not exist makes ldapsearch exit with an error code,
// and so gives false.
bool SlapdTestServer::search(const QStringList& arguments, QString* ldif, QString* error) const
{
    const QString url = QStringLiteral("ldap://") + host() + QLatin1Char(':') + QString::number(m_ldapPort);
    // Without wrapping, a long value stays on one line, so a test can look for it as a plain
    // substring. The caller's arguments must come last, because the filter and attribute names
    // follow the options.
    QStringList all = {QStringLiteral("-LLL"), QStringLiteral("-x"), QStringLiteral("-o"), QStringLiteral("ldif-wrap=no"),
                       QStringLiteral("-H"), url, QStringLiteral("-D"), rootDn(), QStringLiteral("-y"),
                       m_dir.filePath(QStringLiteral("rootpw"))};
    all += arguments;
    QByteArray output;
    if (!run(QStringLiteral("ldapsearch"), all, &output, error))
        return false;
    *ldif = QString::fromUtf8(output);
    return true;
}

}  // namespace test_support
