#include "ArgList.h"
#include "LogCapture.h"
#include "ServerPushNotificationOptions.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

const QString ApiKey = QStringLiteral("AIzaSyA-secret-api-key");
const QString PrivateKey =
    QStringLiteral("-----BEGIN PRIVATE KEY-----\nTOPSECRETKEY\n-----END PRIVATE KEY-----\n");

CustomPushOptionsForAndroid ownProject(const QString& privateKey = PrivateKey)
{
    return CustomPushOptionsForAndroid("project-1", "1:123:android:abc", ApiKey, "key-id-9",
                                       privateKey, "sender@project-1.example.com",
                                       "https://oauth2.example.com/token");
}

QByteArray bytesOf(const std::function<void(ArgList*)>& fill)
{
    ArgList args;
    fill(&args);
    return args.data();
}

}  // namespace

TEST(SettingPushOptionsTest, DefaultAndNullRecords)
{
    const ServerPushNotificationOptions& defaults = ServerPushNotificationOptions::defaultValue();
    EXPECT_FALSE(defaults.isNull());
    EXPECT_TRUE(defaults.isPushNotificationsEnabledForAndroid());
    EXPECT_TRUE(defaults.isPushNotificationsEnabledForIOS());
    EXPECT_FALSE(defaults.isUseCustomPushOptionsForAndroid());
    EXPECT_FALSE(defaults.isUseCustomPushOptionsForIOS());
    EXPECT_TRUE(defaults.customPushOptionsForAndroid().isNull());
    EXPECT_TRUE(defaults.isPushNotificationsEnabledForAndroidOrIOS());
    EXPECT_EQ(defaults.toFirebaseOptions(), FirebaseOptions(QString(), QString(), QString()));
    EXPECT_EQ(&defaults, &ServerPushNotificationOptions::defaultValue());
    EXPECT_EQ(defaults.toByteArray(), hex("01 01 01 01 01 00 01 00 18 00 00 00 00 18 00 00 00 00"));
    EXPECT_EQ(defaults.toString(),
              "QString ServerPushNotificationOptions[m_isPushNotificationsEnabledForAndroid=true, "
              "m_isPushNotificationsEnabledForIOS=true, m_isUseCustomPushOptionsForAndroid=false, "
              "m_isUseCustomPushOptionsForIOS=false, "
              "m_customPushOptionsForAndroid=QString CustomPushOptionsForAndroid[Null], "
              "m_customPushOptionsForIOS=QString CustomPushOptionsForIOS[]]");

    const ServerPushNotificationOptions null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isPushNotificationsEnabledForAndroidOrIOS());
    EXPECT_EQ(null.toString(), "QString ServerPushNotificationOptions[Null]");
    EXPECT_EQ(null.toByteArray(), hex("01 00 01 00 01 00 01 00 18 00 00 00 00 18 00 00 00 00"));
    LogCapture log;
    const ServerPushNotificationOptions reread =
        ServerPushNotificationOptions::fromByteArray(null.toByteArray());
    EXPECT_FALSE(reread.isNull());
    EXPECT_FALSE(reread.isPushNotificationsEnabledForAndroidOrIOS());
    EXPECT_TRUE(reread.customPushOptionsForAndroid().isNull());
    EXPECT_NE(reread, null);
    EXPECT_EQ(log.count(), 0);
}

TEST(SettingPushOptionsTest, StoredFormRoundTrip)
{
    const ServerPushNotificationOptions options(true, false, true, false, ownProject(),
                                                CustomPushOptionsForIOS());
    const ServerPushNotificationOptions read =
        ServerPushNotificationOptions::fromByteArray(options.toByteArray());
    EXPECT_EQ(read, options);
    EXPECT_EQ(read.customPushOptionsForAndroid().privateKey(), PrivateKey);
    EXPECT_EQ(read.toFirebaseOptions(),
              FirebaseOptions("project-1", "1:123:android:abc", ApiKey));

    ArgList expected;
    expected.appendBool(true);
    expected.appendBool(false);
    expected.appendBool(true);
    expected.appendBool(false);
    expected.appendByteArray(ownProject().toByteArray());
    expected.appendByteArray(QByteArray());
    EXPECT_EQ(options.toByteArray(), expected.data());

    // The own project is kept but not used while its switch is off.
    const ServerPushNotificationOptions unused(true, true, false, false, ownProject(),
                                               CustomPushOptionsForIOS());
    EXPECT_EQ(unused.toFirebaseOptions(), FirebaseOptions(QString(), QString(), QString()));
}

TEST(SettingPushOptionsTest, Reading)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool isNull;
        bool android;
        bool ios;
        QString error;
    };
    const Case cases[] = {
        {"older form on", bytesOf([](ArgList* a) { a->appendBool(true); }), false, true, true, ""},
        {"older form off", bytesOf([](ArgList* a) { a->appendBool(false); }), false, false, false,
         ""},
        {"older form of another type", bytesOf([](ArgList* a) { a->appendInt32(1); }), true, false,
         false, "\"Cannot read bool by index 0\""},
        {"empty", QByteArray(), true, false, false, "\"Cannot read bool by index 0\""},
        {"not a list", hex("01"), true, false, false,
         "\"Cannot create ArgList from QByteArray\""},
        {"five items",
         bytesOf([](ArgList* a) {
             for (int i = 0; i < 4; ++i)
                 a->appendBool(true);
             a->appendByteArray(QByteArray());
         }),
         true, false, false, "\"Cannot read QByteArray by index 5\""},
        {"seven items",
         bytesOf([](ArgList* a) {
             a->appendBool(false);
             a->appendBool(true);
             a->appendBool(false);
             a->appendBool(false);
             a->appendByteArray(QByteArray());
             a->appendByteArray("ignored");
             a->appendInt32(3);
         }),
         false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ServerPushNotificationOptions read = ServerPushNotificationOptions::fromByteArray(c.bytes);
        EXPECT_EQ(read.isNull(), c.isNull);
        EXPECT_EQ(read.isPushNotificationsEnabledForAndroid(), c.android);
        EXPECT_EQ(read.isPushNotificationsEnabledForIOS(), c.ios);
        EXPECT_FALSE(read.isUseCustomPushOptionsForAndroid());
        EXPECT_TRUE(read.customPushOptionsForAndroid().isNull());
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  c.error.isEmpty() ? QStringList() : QStringList{c.error});
    }
}

TEST(SettingPushOptionsTest, AndroidOptions)
{
    LogCapture log;
    EXPECT_TRUE(CustomPushOptionsForAndroid().isNull());
    EXPECT_EQ(CustomPushOptionsForAndroid().toByteArray(), QByteArray());
    EXPECT_TRUE(CustomPushOptionsForAndroid::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(log.count(), 0);

    const CustomPushOptionsForAndroid project = ownProject();
    EXPECT_EQ(CustomPushOptionsForAndroid::fromByteArray(project.toByteArray()), project);
    EXPECT_NE(CustomPushOptionsForAndroid("", "", "", "", "", "", ""), CustomPushOptionsForAndroid());

    // Six strings and a number: the seventh read fails.
    const QByteArray broken = bytesOf([](ArgList* a) {
        for (int i = 0; i < 6; ++i)
            a->appendString("x");
        a->appendInt32(1);
    });
    EXPECT_TRUE(CustomPushOptionsForAndroid::fromByteArray(broken).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"\"Cannot read QString by index 6\""});

    // A broken Android blob inside readable options only loses the Android record.
    log.clear();
    const QByteArray options = bytesOf([&](ArgList* a) {
        for (int i = 0; i < 4; ++i)
            a->appendBool(true);
        a->appendByteArray(broken);
        a->appendByteArray(QByteArray());
    });
    const ServerPushNotificationOptions read = ServerPushNotificationOptions::fromByteArray(options);
    EXPECT_FALSE(read.isNull());
    EXPECT_TRUE(read.isUseCustomPushOptionsForAndroid());
    EXPECT_TRUE(read.customPushOptionsForAndroid().isNull());
    EXPECT_EQ(log.count(), 1);
}

TEST(SettingPushOptionsTest, TextsShowKeysBySizeOnly)
{
    const CustomPushOptionsForAndroid project = ownProject();
    EXPECT_EQ(project.toString(),
              QStringLiteral("QString CustomPushOptionsForAndroid[m_projectId=project-1, "
                             "m_applicationId=1:123:android:abc, m_apiKey.size()=%1, "
                             "m_privateKeyId=key-id-9, m_privateKey.size()=%2, "
                             "m_clientEmail=sender@project-1.example.com, "
                             "m_tokenUri=https://oauth2.example.com/token]")
                  .arg(ApiKey.size())
                  .arg(PrivateKey.size()));
    const FirebaseOptions firebase("project-1", "app", ApiKey);
    EXPECT_EQ(firebase.toString(),
              QStringLiteral("QString FirebaseOptions[m_projectId=project-1, m_applicationId=app, "
                             "m_apiKey.size()=%1]")
                  .arg(ApiKey.size()));
    const ServerPushNotificationOptions options(true, true, true, true, project,
                                                CustomPushOptionsForIOS());
    for (const QString& text : {project.toString(), firebase.toString(), options.toString()}) {
        EXPECT_FALSE(text.contains(ApiKey));
        EXPECT_FALSE(text.contains("TOPSECRETKEY"));
    }
}

TEST(SettingPushOptionsTest, SettingThePrivateKey)
{
    const ServerPushNotificationOptions stored(true, false, true, false, ownProject(),
                                               CustomPushOptionsForIOS());
    // What goes to a client: the same options with an empty key.
    ServerPushNotificationOptions sent = stored;
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(QString(), &sent);
    EXPECT_NE(sent, stored);
    EXPECT_EQ(sent.customPushOptionsForAndroid(), ownProject(QString()));
    EXPECT_EQ(sent.isPushNotificationsEnabledForAndroid(), stored.isPushNotificationsEnabledForAndroid());
    EXPECT_EQ(sent.isUseCustomPushOptionsForAndroid(), stored.isUseCustomPushOptionsForAndroid());
    // What comes back from the client gets the stored key again.
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(PrivateKey, &sent);
    EXPECT_EQ(sent, stored);

    ServerPushNotificationOptions null;
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid("key", &null);
    EXPECT_FALSE(null.isNull());
    EXPECT_EQ(null.customPushOptionsForAndroid(), CustomPushOptionsForAndroid("", "", "", "", "key", "", ""));
    EXPECT_FALSE(null.isPushNotificationsEnabledForAndroidOrIOS());

    LogCapture log;
    ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid("key", nullptr);
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
}

TEST(SettingPushOptionsTest, IosRecordIsAlwaysEmpty)
{
    EXPECT_EQ(CustomPushOptionsForIOS().toByteArray(), QByteArray());
    EXPECT_EQ(CustomPushOptionsForIOS::fromByteArray("anything"), CustomPushOptionsForIOS());
    EXPECT_EQ(CustomPushOptionsForIOS().toString(), "QString CustomPushOptionsForIOS[]");
}
