/*
 * Turns the command line into checked settings, or ends the process with an explanation. The
 * constructor takes out the cloud switch first, because it decides which options exist, then
 * declares the options, lets Qt's parser run and checks required values, combinations and number
 * ranges before storing them. Bad input exits at once with code 1, so code that receives a
 * finished object need not repeat these checks. A separate static step overwrites the passwords in
 * argv and must run only after the constructor has read them.
 */
#include "CommandLineArgs.h"

#include "PasswordInputValidator.h"
#include "UserNameInputValidator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <cstdlib>
#include <cstring>

namespace {

// Matched by hand as a whole argument and never declared to the parser, so it doesn't appear in
// the help, and a single-dash -cloud is rejected as unknown.
const QString kCloudSwitch = QStringLiteral("--cloud");
const QStringList kServiceOptions = {QStringLiteral("--run-as-service"), QStringLiteral("--install-service"),
                                     QStringLiteral("--uninstall-service"), QStringLiteral("--start-service")};
// Written without dashes, as eraseSecretValues() compares them after skipping the dashes. A new
// option that carries a secret has to be added here as well as to the parser.
const char* const kSecretOptionNames[] = {"password", "ssl-private-key-password"};
const QString kHostPortValueName = QStringLiteral("HOST:PORT");
const QString kExampleListen = QStringLiteral("127.0.0.1:7777");
const QString kExamplePassword = QStringLiteral("plumbo");
const QString kExampleUserName = QStringLiteral("admin");

// Being noreturn, it lets the checks below go straight on as if the value were valid. std::exit()
// doesn't unwind the stack, so the application object still under construction is not destroyed.
[[noreturn]] void fail(const QString& message)
{
    qCritical() << message;
    std::exit(1);
}

}  // namespace

CommandLineArgs::CommandLineArgs(const QCoreApplication& application)
{
    // The parameter only makes sure that an application object exists, which the static
    // arguments() call needs.
    Q_UNUSED(application)
    QStringList arguments = QCoreApplication::arguments();
    // removeAll() returns how many entries it took out, so giving the switch twice is harmless. It
    // has to be gone before parsing, or the parser would refuse it.
    m_isCloudModeEnabled = arguments.removeAll(kCloudSwitch) > 0;

    // Looked for before the parser runs, which would only report these as unknown options.
    for (const QString& argument : arguments) {
        if (kServiceOptions.contains(argument)) {
            qCritical("The options '--run-as-service', '--install-service', '--uninstall-service' and "
                      "'--start-service' are available only on Windows.");
            std::exit(1);
        }
    }

    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Causes the Calyte Server to listen on the interface specified by HOST:PORT."),
                                    kHostPortValueName);
    // Because of this default, the emptiness check further down fires only for an explicitly empty
    // value, as in --storage-dir=.
    const QCommandLineOption storageDir(QStringLiteral("storage-dir"),
                                        QStringLiteral("The directory where Calyte Server will keep database and attachments."),
                                        QStringLiteral("STORAGE_DIR"), QStringLiteral("./storage"));
    const QCommandLineOption sslCertificate(QStringLiteral("ssl-certificate"),
                                            QStringLiteral("Pathname to SSL certificate file (PEM encoding)."),
                                            QStringLiteral("SSL_CERT_FILE"));
    const QCommandLineOption sslPrivateKey(QStringLiteral("ssl-private-key"),
                                           QStringLiteral("Pathname to SSL private key file (RSA or EC P-256 key, PEM encoding). "),
                                           QStringLiteral("SSL_PKEY_FILE"));
    const QCommandLineOption sslPrivateKeyPassword(
        QStringLiteral("ssl-private-key-password"),
        QStringLiteral("When using password-protected SSL private key sets the password. See the ") + quote(sslPrivateKey)
            + QStringLiteral(" option."),
        QStringLiteral("PASSWORD"));
    const QCommandLineOption createAdmin(QStringLiteral("create-admin"),
                                         QStringLiteral("Create a new user with administrator rights."));
    const QCommandLineOption changePassword(QStringLiteral("change-password"),
                                            QStringLiteral("Change the password of an existing user."));
    // The rules in the help text come from the validators themselves, so the two can't drift
    // apart.
    const QCommandLineOption userName(QStringLiteral("username"),
                                      QStringLiteral("Specifies username for ") + quote(createAdmin) + QStringLiteral(" or ")
                                          + quote(changePassword) + QStringLiteral(" option. ")
                                          + UserNameInputValidator().requirements(),
                                      QStringLiteral("USER_NAME"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Specifies password for ") + quote(createAdmin) + QStringLiteral(" or ")
                                          + quote(changePassword) + QStringLiteral(" option ")
                                          + PasswordInputValidator(PasswordInputValidator::Strict).requirements(),
                                      QStringLiteral("USER_PASSWORD"));
    const QCommandLineOption controlServer(
        QStringLiteral("control-server"),
        QStringLiteral("Causes the Calyte Server to connect to Control Server on HOST:PORT when run in daemon mode."),
        kHostPortValueName);
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout-in-sec"),
                                         QStringLiteral("Causes the Calyte Server to quit if not connections for specified seconds."),
                                         QStringLiteral("IDLE_TIMEOUT"));
    // The default in the text is typed by hand, while the value used comes from a constant further
    // down; changing one means changing the other.
    const QCommandLineOption webApiSessionTimeout(
        QStringLiteral("web-api-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between web-api client requests before the server will "
                       "invalidate the user session. Default value is 1800."),
        QStringLiteral("T"));
    // 604800 seconds are 7 days; as above, the number is repeated by hand.
    const QCommandLineOption mobileSessionTimeout(
        QStringLiteral("mobile-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between mobile client logins before the server will "
                       "invalidate the user session. Default value is 604800."),
        QStringLiteral("T"));
    QCommandLineOption testDataFillerConfig(
        QStringLiteral("test-data-filler-config"),
        QStringLiteral("Specifies the path to the configuration file for filling the database with test data."),
        QStringLiteral("TEST_DATA_DIR"));
    // Hidden from the help only; the parser accepts it like any other option.
    testDataFillerConfig.setFlags(QCommandLineOption::HiddenFromHelp);
    // For the tests of idle and non-reading native clients, which would wait for the default.
    QCommandLineOption nativeReadTimeout(
        QStringLiteral("native-read-timeout-ms"),
        QStringLiteral("Specifies the time, in milliseconds, after which a native connection that sends nothing, or "
                       "takes none of its answers while it is not read, is closed."),
        QStringLiteral("MS"));
    nativeReadTimeout.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption webRootDir(QStringLiteral("web-root-dir"),
                                        QStringLiteral("Specifies the path to the directory containing static web resources."),
                                        QStringLiteral("WEB_ROOT_DIR"));
    const QCommandLineOption logDir(QStringLiteral("log-dir"),
                                    QStringLiteral("The directory where Calyte Server will keep logs. Specifying this "
                                                   "option enables log write to a file."),
                                    QStringLiteral("LOGS_DIR"));

    QCommandLineParser parser;
    // Makes -listen mean the same as --listen instead of a bundle of one-letter options.
    // eraseSecretValues() counts on this when it accepts a single dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(listen);
    parser.addOption(storageDir);
    parser.addOption(sslCertificate);
    parser.addOption(sslPrivateKey);
    parser.addOption(sslPrivateKeyPassword);
    parser.addOption(createAdmin);
    parser.addOption(changePassword);
    parser.addOption(userName);
    parser.addOption(password);
    // Outside cloud mode these two stay undeclared, so using them is an error. They must then not
    // be queried either, hence the same condition where their values are read.
    if (m_isCloudModeEnabled) {
        parser.addOption(controlServer);
        parser.addOption(idleTimeout);
    }
    parser.addOption(webApiSessionTimeout);
    parser.addOption(mobileSessionTimeout);
    parser.addOption(testDataFillerConfig);
    parser.addOption(nativeReadTimeout);
    parser.addOption(webRootDir);
    parser.addOption(logDir);

    const QString title = QStringLiteral("Calyte Server is the server-side part of Calyte, the messenger for organisations.");
    // The examples are built from the option objects, so a renamed option is right here too. An
    // empty QString() stands for a switch that takes no value.
    parser.setApplicationDescription(
        QStringLiteral("\r\n") + title
        + example(QStringLiteral("in minimal configuration"), {{listen, kExampleListen}})
        + example(QStringLiteral("set server storage directory"),
                  {{listen, kExampleListen}, {storageDir, storageDir.defaultValues().value(0)}})
        + example(QStringLiteral("use regular (not self signed) SSL certificate"),
                  {{listen, kExampleListen},
                   {sslCertificate, QStringLiteral("./cert.pem")},
                   {sslPrivateKey, QStringLiteral("./key.pem")},
                   {sslPrivateKeyPassword, kExamplePassword}})
        + example(QStringLiteral("create a new user with administrator rights"),
                  {{listen, kExampleListen}, {createAdmin, QString()}, {userName, kExampleUserName}, {password, kExamplePassword}})
        + example(QStringLiteral("change the password of an existing user"),
                  {{listen, kExampleListen},
                   {changePassword, QString()},
                   {userName, kExampleUserName},
                   {password, kExamplePassword}}));

    // Only the program name is left. The cloud switch was already removed, so giving it alone also
    // prints the help and exits with 1.
    if (arguments.size() < 2)
        parser.showHelp(1);
    // Ends the process itself for --help, --version, an unknown option or a missing value; below
    // this line the syntax is known to be good.
    parser.process(arguments);

    // "The '--name' option is required" and what for.
    const auto requiredText = [](const QCommandLineOption& option, const QString& purpose) {
        // The purpose brings its own leading space: " to enable SSL encryption" gives "The
        // '--ssl-private-key' option is required to enable SSL encryption."
        return QStringLiteral("The ") + quote(option) + QStringLiteral(" option is required") + purpose
               + QLatin1Char('.');
    };
    // An absent option and an empty value are treated alike. The host and port are returned only
    // if they parse, since fail() does not come back.
    const auto requiredHostPort = [&](const QCommandLineOption& option) {
        const QString value = parser.value(option);
        if (value.isEmpty())
            fail(requiredText(option, QString()));
        const HostPort hostPort = HostPort::fromHostPortString(value);
        if (hostPort.isNull())
            fail(QStringLiteral("Invalid ") + quote(option) + QStringLiteral(" option. ") + kHostPortValueName
                 + QStringLiteral(" format is expected."));
        return hostPort;
    };

    // Required even when the run is meant to create an administrator or change a password.
    m_listenHostPort = requiredHostPort(listen);

    m_storageDir = parser.value(storageDir);
    if (m_storageDir.isEmpty())
        fail(requiredText(storageDir, QString()));

    const QString certificateValue = parser.value(sslCertificate);
    const QString privateKeyValue = parser.value(sslPrivateKey);
    if (!certificateValue.isEmpty() && privateKeyValue.isEmpty())
        fail(requiredText(sslPrivateKey, QStringLiteral(" to enable SSL encryption")));

    m_createAdmin = parser.isSet(createAdmin);
    m_changePassword = parser.isSet(changePassword);
    m_userName = parser.value(userName);
    m_password = parser.value(password);
    // The conflict is tested before the missing values, so someone who gives both commands learns
    // of that first.
    if (m_createAdmin && m_changePassword)
        fail(QStringLiteral("The options ") + quote(createAdmin) + QStringLiteral(" and ") + quote(changePassword)
             + QStringLiteral(" can't be used simultaneously."));
    if (m_createAdmin && m_userName.isEmpty())
        fail(requiredText(userName, QStringLiteral(" to create new user with admin rights")));
    if (m_createAdmin && m_password.isEmpty())
        fail(requiredText(password, QStringLiteral(" to create new user with admin rights")));
    if (m_changePassword && m_userName.isEmpty())
        fail(requiredText(userName, QStringLiteral(" to change user password")));
    if (m_changePassword && m_password.isEmpty())
        fail(requiredText(password, QStringLiteral(" to update user password")));
    // Without a command they would be ignored without a word.
    if (!m_createAdmin && !m_changePassword) {
        // isSet() and not the value is tested, so an empty --username= is caught as well. Pointers
        // spare copying the options into the list.
        for (const QCommandLineOption* option : {&userName, &password}) {
            if (parser.isSet(*option))
                fail(QStringLiteral("The ") + quote(*option) + QStringLiteral(" option is used only with ")
                     + quote(createAdmin) + QStringLiteral(" or ") + quote(changePassword) + QLatin1Char('.'));
        }
    }

    // A decimal number that fits in 32 bits and is at least the minimum; none or an empty one
    // gives the default.
    const auto timeout = [&](const QCommandLineOption& option, qint32 defaultValue, qint32 minimum) {
        const QString value = parser.value(option);
        if (value.isEmpty())
            return defaultValue;
        bool ok = false;
        // With a minimum of 1, "30" gives 30, while "0", "12s" and "1.5" are refused. "2147483648"
        // is refused too: it doesn't fit, and toInt() then clears ok.
        const int number = value.toInt(&ok, 10);
        if (!ok || number < minimum)
            fail(QStringLiteral("The ") + quote(option) + QStringLiteral(" option is invalid."));
        return qint32(number);
    };

    if (m_isCloudModeEnabled) {
        // In cloud mode the control server's address is mandatory, while the idle time-out may be
        // left out and is then 0.
        m_controlServerHostPort = requiredHostPort(controlServer);
        // A negative idle time-out would quit at once.
        m_idleTimeoutInSec = timeout(idleTimeout, 0, 0);
    }
    // A session time-out below one second would expire every session at the next tick and every
    // stored session snapshot at start.
    m_webApiSessionTimeoutInSec = timeout(webApiSessionTimeout, DefaultWebApiSessionTimeoutInSec, 1);
    m_mobileSessionTimeoutInSec = timeout(mobileSessionTimeout, DefaultMobileSessionTimeoutInSec, 1);

    // The default lies below the minimum on purpose of the range check: a typed value must be at
    // least 1, so 0 can only mean that the option was not given.
    m_nativeReadTimeoutMillis = timeout(nativeReadTimeout, 0, 1);
    // These three are optional and unchecked here; each is empty when not given, and an empty log
    // directory keeps logging to files off.
    m_testDataFillerConfigFilePath = parser.value(testDataFillerConfig);
    m_webRootDir = parser.value(webRootDir);
    m_logDir = parser.value(logDir);

    // Without a certificate m_sslArgs stays null, which is what the start-up code tests before it
    // looks at any files.
    if (!certificateValue.isEmpty())
        m_sslArgs = SslArgs(certificateValue, privateKeyValue, parser.value(sslPrivateKeyPassword));
}

// Uses the option's first name, so the option for listening becomes '--listen' with the quotes
// included.
QString CommandLineArgs::quote(const QCommandLineOption& option)
{
    return QStringLiteral("'--") + option.names().constFirst() + QLatin1Char('\'');
}

QString CommandLineArgs::example(const QString& title, const QList<QPair<QCommandLineOption, QString>>& options)
{
    QString text = QStringLiteral("\r\n\r\nExample (") + title + QStringLiteral("):\r\n  ")
                   + QCoreApplication::arguments().value(0);
    for (const auto& [option, value] : options) {
        // A switch with an empty value leaves a trailing blank, as in "--create-admin "; without
        // this test the next option would follow after two blanks.
        if (!text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        text += QStringLiteral("--") + option.names().constFirst() + QLatin1Char(' ') + value;
    }
    return text;
}

// Changes the argv strings in place, so the passwords can no longer be read from them. The
// settings object keeps its own copies.
void CommandLineArgs::eraseSecretValues(int argc, char** argv)
{
    // The length is taken before the write and the terminator is left alone, so each string stays
    // valid and as long as before.
    const auto erase = [](char* text) { std::memset(text, '*', std::strlen(text)); };
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        // A bare double dash ends the options for the parser, so nothing after it can be a
        // password option.
        if (std::strcmp(argument, "--") == 0)
            return;
        // Also passes over empty arguments, whose first character is the terminator.
        if (argument[0] != '-')
            continue;
        // The parser reads one dash before a word as two.
        char* name = argument + (argument[1] == '-' ? 2 : 1);
        for (const char* secret : kSecretOptionNames) {
            const size_t length = std::strlen(secret);
            // This compares the beginning only; the character after it decides. For "--password-x"
            // it is neither '=' nor the end, so that argument is left untouched.
            if (std::strncmp(name, secret, length) != 0)
                continue;
            if (name[length] == '=') {
                // "--password=plumbo" becomes "--password=******"; the option's name stays
                // readable.
                erase(name + length + 1);
            } else if (name[length] == '\0' && i + 1 < argc) {
                // Here the value is the next argument, and the bound on i keeps the access within
                // argc when the option comes last.
                erase(argv[i + 1]);
                // Skips the value just erased, so it is not examined as an option in its turn.
                ++i;
            }
            // Neither secret name is a prefix of the other, so after one has matched the other
            // can't.
            break;
        }
    }
}
