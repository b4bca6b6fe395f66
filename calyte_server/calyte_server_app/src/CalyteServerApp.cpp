/*
 * Brings the server process up in one constructor and takes it down in one destructor. Start-up
 * goes strictly forward: parse and hide the arguments, check TLS and certificate files, lock the
 * storage directory, convert and open the database, run account commands, then build the server,
 * wire its signals and listen. A step that fails schedules an exit and returns, so the object can
 * exist with later members still null, and the destructor has to cope with that. Once the loop
 * runs, events reach their receivers through notify(), which hands the delivery to the storage
 * bracket.
 */
#include "CalyteServerApp.h"

#include "ApplicationLogger.h"
#include "ApplicationLoggerConfig.h"
#include "CalyteServer.h"
#include "CalyteServerConfig.h"
#include "CalyteServerIdleDetector.h"
#include "CalyteServerControlExecutor.h"
#include "CalyteServerVersion.h"
#include "CommandLineArgs.h"
#include "CommandLineArgsHandler.h"
#include "EngineImpl.h"
#include "EventLoopFreezeLogger.h"
#include "FileUtil.h"
#include "HttpRequestProcessor.h"
#include "HttpServer.h"
#include "InitialDataFiller.h"
#include "NetworkMessageProcessor.h"
#include "PushServiceEndpoints.h"
#include "SslArgs.h"
#include "SslCertificateFactory.h"
#include "SslCertificateManager.h"
#include "StorageCache.h"
#include "StorageImpl.h"
#include "StorageOperationBracket.h"
#include "TcpConnectionPool.h"
#include "TerminationSignalHandler.h"
#include "V8ToV9DatabaseConvertor.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSslCertificate>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <sys/resource.h>

namespace {

// 104857600 is 100 * 1024 * 1024.
constexpr qint64 kMaxLogFileSize = 104857600;
constexpr int kMaxLogFileCount = 50;

// Every client connection holds a descriptor; the usual soft limit of 1,024 would cap the server
// near a thousand clients.
void raiseOpenFileLimit()
{
    // Nothing to do when the soft limit already equals the hard one. A process needs no privilege
    // to raise its soft limit as far as the hard limit, and failure here is only logged, so the
    // server starts with what it has.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    const rlim_t previous = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
        qInfo() << "Open file limit raised from" << quint64(previous) << "to" << quint64(limit.rlim_max);
    else
        qWarning() << "Cannot raise the open file limit from" << quint64(previous) << "to" << quint64(limit.rlim_max);
}

// What the system says when the file cannot be opened this way, or an empty text when it can.
QString openFailure(const QString& path, QIODevice::OpenMode mode)
{
    // Tested first so that a directory gets a plain text and not whatever open() would report for
    // it.
    if (QFileInfo(path).isDir())
        return QStringLiteral("it is a directory");
    // Opening for ReadWrite creates a missing file. Remembering whether it was there lets the
    // probe remove what it made and leave the directory as it found it.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(mode))
        return file.errorString();
    file.close();
    if (!existed)
        file.remove();
    return QString();
}

// Fills failure only when it returns false. An empty file is a success with empty contents; the
// caller then finds that it holds no PEM data.
bool readFile(const QString& path, QByteArray* contents, QString* failure)
{
    if (QFileInfo(path).isDir()) {
        *failure = QStringLiteral("it is a directory");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = file.errorString();
        return false;
    }
    *contents = file.readAll();
    // readAll() has no failure result of its own, so the error state is what tells a broken read
    // from a short or empty file.
    if (file.error() != QFileDevice::NoError) {
        *failure = file.errorString();
        return false;
    }
    return true;
}

// Certificate files the operator names must be the ones clients see: a file that cannot be used
// ends the start with the file and the reason, instead of a fall-back to the self-signed one.
bool canUseCertificateFiles(const SslArgs& args, QString* reason)
{
    const QString& certificatePath = args.certificateFilePath();
    const QString& keyPath = args.privateKeyFilePath();
    // Both fault helpers return false, so a check can set the reason and leave in a single return
    // statement.
    const auto certificateFault = [&](const QString& what) {
        *reason = QStringLiteral("Cannot use the SSL certificate file \"%1\": %2").arg(certificatePath, what);
        return false;
    };
    const auto keyFault = [&](const QString& what) {
        *reason = QStringLiteral("Cannot use the SSL private key file \"%1\": %2").arg(keyPath, what);
        return false;
    };
    QByteArray certificatePem;
    QByteArray keyPem;
    QString failure;
    // The certificate is read before the key, so when both files are unreadable the message names
    // the certificate.
    if (!readFile(certificatePath, &certificatePem, &failure))
        return certificateFault(failure);
    if (!readFile(keyPath, &keyPem, &failure))
        return keyFault(failure);

    QStringList errors;
    // A trial build with the same data and password: only whether the result is null matters here,
    // and the result is dropped. Everything after this return merely looks for the best
    // explanation of a failure and can't turn it into a success.
    if (!SslCertificateFactory::createFromPemData(certificatePem, keyPem, args.privateKeyPassword().toUtf8(), &errors)
             .isNull())
        return true;
    const QString errorText = errors.join(QStringLiteral("; "));
    // These are OpenSSL's texts for a certificate and key that don't match. This test comes first
    // because both files may be well formed, and the checks below would then miss the real cause.
    if (errorText.contains(QLatin1String("key values mismatch")) || errorText.contains(QLatin1String("key type mismatch")))
        return keyFault(QStringLiteral("the key does not belong to the certificate in \"%1\"").arg(certificatePath));
    if (QSslCertificate::fromData(certificatePem, QSsl::Pem).isEmpty())
        return certificateFault(QStringLiteral("it holds no PEM certificate"));
    // The ending is common to the PEM headers "BEGIN PRIVATE KEY", "BEGIN RSA PRIVATE KEY", "BEGIN
    // EC PRIVATE KEY" and "BEGIN ENCRYPTED PRIVATE KEY", so one search covers them.
    if (!keyPem.contains("PRIVATE KEY-----"))
        return keyFault(QStringLiteral("it holds no PEM private key"));
    // The word appears in the PKCS#8 header of an encrypted key and in the "Proc-Type:
    // 4,ENCRYPTED" line of the older format.
    if (keyPem.contains("ENCRYPTED")) {
        return keyFault(args.privateKeyPassword().isEmpty()
                            ? QStringLiteral("the key is encrypted and no --ssl-private-key-password is given")
                            : QStringLiteral("the key cannot be decrypted with the given --ssl-private-key-password"));
    }
    *reason = QStringLiteral("Cannot use the SSL certificate files \"%1\" and \"%2\": %3")
                  .arg(certificatePath, keyPath,
                       errorText.isEmpty() ? QStringLiteral("they hold no certificate chain with its key") : errorText);
    return false;
}

}  // namespace

CalyteServerApp::CalyteServerApp(int& argc, char** argv)
    : QCoreApplication(argc, argv)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    new EventLoopFreezeLogger(this);
    setOrganizationName(QStringLiteral("Calyte"));
    setApplicationName(QStringLiteral("Calyte Server"));
    // Set before the command line is parsed, because the parser's --version option prints the
    // application version.
    setApplicationVersion(calyteServerVersion().toMajorMinorPatchBuildString());
    new TerminationSignalHandler(this);

    // Parsing has to come before the erasing: it reads the same argv text through
    // QCoreApplication::arguments() and would otherwise pick up asterisks as passwords. Invalid
    // arguments end the process inside this constructor, before the logger is configured.
    const CommandLineArgs args(*this);
    CommandLineArgs::eraseSecretValues(argc, argv);

    ApplicationLogger::global()->setConfig(ApplicationLoggerConfig(true, !args.logDir().isEmpty(), LogSeverity::Debug,
                                                                   kMaxLogFileSize, kMaxLogFileCount, false,
                                                                   QString(), args.logDir()));
    qInfo().noquote().nospace() << "Starting Calyte Server...";
    qInfo().noquote().nospace() << "Version: " << applicationVersion();
    // Runs after the logger is configured, so the result is logged under those settings, and
    // before the listeners open.
    raiseOpenFileLimit();

    if (!QSslSocket::supportsSsl()) {
        qCritical() << "No TLS back end can be loaded; available back ends:" << QSslSocket::availableBackends();
        exitLater(1);
        return;
    }

    // The arguments are null when no certificate was named on the command line; there is then no
    // file to check.
    if (!args.sslArgs().isNull()) {
        QString reason;
        if (!canUseCertificateFiles(args.sslArgs(), &reason)) {
            qCritical().noquote() << reason;
            exitLater(1);
            return;
        }
    }

    const PushServiceEndpoints pushServiceEndpoints = PushServiceEndpoints::fromEnvironment();
    pushServiceEndpoints.logUnsetSettings();
    PushServiceEndpoints::setCurrent(pushServiceEndpoints);

    const CommandLineArgsHandler commandLineArgsHandler(args);

    // The mkdir() below makes one level only, so the containing directory must exist first. This
    // helper schedules the exit itself, which is why the failure branch only returns.
    if (!ensureStorageDir(args.storageDir()))
        return;
    // Fixes a relative value such as the default ./storage to the working directory at start; the
    // paths below are all built on it.
    const QString storageDir = QFileInfo(args.storageDir()).absoluteFilePath();
    // A directory made here holds password hashes, session ids and keys: the owner's only.
    // One that exists is left as it is.
    if (!QFileInfo(storageDir).isDir()
        && !QDir().mkdir(storageDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        qCritical() << "Cannot create directory:" << storageDir;
        exitLater(1);
        return;
    }

    // With schema version 9 the file is calyte_server_database_v9.db, and its lock is the same
    // name with .lock added.
    const QString databaseFilePathName =
        QFileInfo(storageDir + QStringLiteral("/calyte_server_database_v") + QString::number(DatabaseSchemaVersion)
                  + QStringLiteral(".db"))
            .absoluteFilePath();
    // Taken before the conversion, so that two processes started together never convert one file at once.
    m_databaseLockFile = std::make_unique<QLockFile>(databaseFilePathName + QStringLiteral(".lock"));
    // Zero switches off expiry by age. With QLockFile's default of 30 seconds, a second process
    // could take the lock of a server that has simply been running longer than that.
    m_databaseLockFile->setStaleLockTime(0);
    // Clears a lock whose owning process is gone, for example after a crash; a lock still in use
    // stays.
    m_databaseLockFile->removeStaleLockFile();
    // Doesn't wait: a second process fails at once.
    if (!m_databaseLockFile->tryLock(0)) {
        if (m_databaseLockFile->error() == QLockFile::LockFailedError) {
            qCritical() << "Database is locked by another process.";
        } else {
            const QString lockFilePath = databaseFilePathName + QStringLiteral(".lock");
            // QLockFile gives only an error category, so the file is opened once more to get the
            // system's reason. If that succeeds, the text is empty and the message says "unknown
            // error".
            const QString failure = openFailure(lockFilePath, QIODevice::ReadWrite);
            qCritical().noquote() << QStringLiteral("Cannot create the lock file \"%1\": %2")
                                         .arg(lockFilePath, failure.isEmpty() ? QStringLiteral("unknown error") : failure);
        }
        exitLater(1);
        return;
    }
    // QLockFile follows the umask; the lock, like the database beside it, is the owner's only.
    QFile::setPermissions(databaseFilePathName + QStringLiteral(".lock"), QFile::ReadOwner | QFile::WriteOwner);

    // Unlike ensureStorageDir(), this helper leaves scheduling the exit to its caller.
    if (!preparePartFileDir(storageDir + QStringLiteral("/request_body_parts"))) {
        exitLater(1);
        return;
    }

    // Comes before the existence test, so a database file produced here goes through the same open
    // check as one that was already there.
    if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storageDir)) {
        exitLater(1);
        return;
    }

    // A missing file is no error at this point. The probe opens for ReadWrite, which does not
    // truncate, so the database keeps its contents.
    if (QFileInfo::exists(databaseFilePathName)) {
        // SQLite would only refuse later, with a less telling error.
        const QString failure = openFailure(databaseFilePathName, QIODevice::ReadWrite);
        if (!failure.isEmpty()) {
            qCritical().noquote() << QStringLiteral("Cannot open the database \"%1\": %2").arg(databaseFilePathName, failure);
            exitLater(1);
            return;
        }
        qInfo().nospace() << "Using existing database: " << databaseFilePathName;
    }

    // The concrete storage is kept beside the cached one because the destructor calls
    // commitPendingWrites() on it directly. Until m_storage is assigned, notify() passes a null
    // storage to the bracket.
    auto* storage = new storage_impl::StorageImpl(databaseFilePathName, this);
    m_storageImpl = storage;
    m_storage = StorageCache::createImpl(storage, this);
    m_engine = new engine_impl::EngineImpl(m_storage, this);

    // Needs the engine, but runs before any server exists. When it succeeds, start-up simply goes
    // on, so a run with --create-admin also ends up listening.
    if (!commandLineArgsHandler.executeCommands(m_engine)) {
        exitLater(1);
        return;
    }

    const QString attachmentsDir = QFileInfo(databaseFilePathName).absolutePath() + QStringLiteral("/attachments");
    qInfo() << "Attachments directory:" << attachmentsDir;
    CalyteServerIntervals intervals;
    // Replaces the struct's own value even when the option is absent, in which case the parser
    // supplies 0.
    intervals.nativeReadTimeoutMillis = args.nativeReadTimeoutMillis();
    const CalyteServerConfig config(args.listenHostPort(), args.sslArgs(), args.isCloudModeEnabled(), attachmentsDir,
                                    args.webApiSessionTimeoutInSec(), args.mobileSessionTimeoutInSec(), intervals,
                                    QFileInfo(databaseFilePathName).absolutePath()
                                        + QStringLiteral("/known_login_sources"));
    m_server = new CalyteServer(config, m_engine, this);
    // Checked before anything is connected or listening, and reported with an exit code of its
    // own.
    if (m_server->sslCertificateManager()->hasFailed()) {
        exitLater(CalyteServer::CertificateFailureExitCode);
        return;
    }
    // exitLater() goes through a timer, so the code that emits the signal finishes before the loop
    // is told to end.
    connect(m_server, &CalyteServer::exitRequested, this, &CalyteServerApp::exitLater);

    // The message, HTTP and WebSocket handlers are all connected before the listeners start;
    // otherwise an early client's signal could find no receiver.
    auto* networkMessageProcessor = new NetworkMessageProcessor(m_server, m_server);
    connect(m_server, &CalyteServer::networkMessage, networkMessageProcessor,
            &NetworkMessageProcessor::onNetworkMessage);

    // The server runs on without it, but every page of the browser client is then a 404.
    if (!args.webRootDir().isEmpty()) {
        const QFileInfo webRoot(args.webRootDir());
        // For a directory, the execute permission is the right to reach the files inside it, so
        // being readable is not enough.
        if (!webRoot.isDir() || !webRoot.isReadable() || !webRoot.isExecutable()) {
            qWarning().noquote() << QStringLiteral("Web root directory \"%1\" does not exist or cannot be read")
                                        .arg(args.webRootDir());
        }
    }
    auto* webApi = HttpRequestProcessor::createImpl(m_server, networkMessageProcessor, args.webRootDir(), m_server);
    connect(m_server, &CalyteServer::newHttpConnection, webApi, &HttpRequestProcessor::onNewHttpConnection);
    connect(m_server, &CalyteServer::newWebSocketConnection, webApi, &HttpRequestProcessor::onNewWebSocketConnection);

    m_server->restartTcpUdpListeners();
    // Null means that nothing is listening; the idle detector, the control connection and the data
    // filler are then not started.
    if (m_server->currentlyListeningHostPort().isNull())
        return;

    // Zero, the parser's default, means no idle exit.
    if (args.isCloudModeEnabled() && args.idleTimeoutInSec() != 0)
        new CalyteServerIdleDetector(args.idleTimeoutInSec(), m_server->tcpConnectionPool(), this);
    if (args.isCloudModeEnabled() && !args.controlServerHostPort().isNull()) {
        CalyteServerControlExecutor* controlExecutor = CalyteServerControlExecutor::createImpl(
            m_engine, args.controlServerHostPort(), m_server->currentlyListeningHostPort(), this);
        controlExecutor->start();
    }

    InitialDataFiller::start(args.testDataFillerConfigFilePath(), args.isCloudModeEnabled(), m_server);
}

// The deletes are explicit because of the lock: QObject destroys remaining children only after
// this class's members are gone, so a database left to it would be closed after m_databaseLockFile
// had let go. After an early start-up failure the pointers are null and the deletes do nothing.
CalyteServerApp::~CalyteServerApp()
{
    // The last turn's answers go out while their connections are still there.
    if (m_storageImpl != nullptr)
        m_storageImpl->commitPendingWrites();
    // The server was built on m_engine, so it has to go first.
    delete m_server;
    m_server = nullptr;
    // Before the logger and the rest of the process go: the workers log their end.
    TcpConnectionPool::stopWorkerThreads();
    // Cleared before the engine, which owns it, is deleted: an event delivered during that
    // deletion would otherwise reach notify() with a dangling pointer.
    m_storage = nullptr;
    delete m_engine;
    m_engine = nullptr;
    m_databaseLockFile.reset();
}

bool CalyteServerApp::notify(QObject* receiver, QEvent* event)
{
    // The real delivery runs inside the bracket as a callback. Events sent from within a handler
    // come through here too, so deliver() can be entered again before the outer call has returned.
    return StorageOperationBracket::deliver(m_storage, [&] { return QCoreApplication::notify(receiver, event); });
}

// For /srv/calyte/storage this makes /srv/calyte and any missing parents, but not the storage
// directory itself, which the constructor creates with narrower permissions. An existing path
// counts as success.
bool CalyteServerApp::ensureStorageDir(const QString& storageDir)
{
    const QString containingDir = QFileInfo(storageDir).absolutePath();
    if (!QDir().mkpath(containingDir)) {
        qCritical() << "Cannot create storage folder:" << containingDir;
        exitLater(1);
        return false;
    }
    return true;
}

bool CalyteServerApp::preparePartFileDir(const QString& path)
{
    // Under the database's lock: no other process writes there. What is there was left by a run
    // that ended without removing it, most often one that was killed.
    if (!FileUtil::makeOwnerOnlyPath(path)) {
        qCritical() << "Cannot create directory:" << path;
        return false;
    }
    QDir dir(path);
    int removed = 0;
    // The list is complete before the loop starts, so removing files doesn't disturb it.
    // Subdirectories are not listed and stay. A file that can't be removed costs a warning, not
    // the start.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (dir.remove(name))
            ++removed;
        else
            qWarning().noquote() << "Cannot remove:" << dir.filePath(name);
    }
    qInfo().noquote() << "Temporary request body files removed:" << removed;
    // Handed over only after the clean-up, so no new part file can be caught by it.
    HttpServer::setPartFileDirectory(path);
    return true;
}

void CalyteServerApp::exitLater(int exitCode)
{
    // QCoreApplication::exit() has no effect while no event loop is running, so a direct call from
    // the constructor would be lost. A zero timer waits until exec() has started and fires then.
    QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
}
