/*
 * Checks how server-wide settings behave when read without a stored row, written, written again
 * unchanged, and read back after a reopen. A test drives the engine's getters and setters, then
 * compares three records: the row fetched straight from the DAO, the database change count, and
 * the texts of the recorded events. Expected event texts are built from real event objects, so the
 * tests follow the event's own format. The recorder accumulates within a test, so a test clears it
 * before a step whose events it wants to see alone.
 */
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "ServerProperty.h"
#include "ServerPropertyChangedEngineEvent.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using test_support::LogCapture;

namespace {

// Adds short routes to the engine under test and to the row beneath it, so that a test can tell
// what the engine answers from what is really stored.
class ServerPropertyEngineTest : public EngineTest
{
protected:
    // Asks engine() anew on each call and keeps no pointer, so the tests can go on using it after
    // reopen().
    ServerPropertyEngine* settings() const { return engine()->serverPropertyEngine(); }
    // Goes to the DAO and past the engine's getter, so a default that the getter would supply
    // cannot pass for a stored row.
    ServerProperty stored(ServerPropertyType::Value type) const
    {
        return storage()->serverPropertyDao()->findServerPropertyByServerPropertyType(type);
    }
    // The argument order matters: the new property comes first and the one it replaced second. A
    // default-constructed ServerProperty as the second argument stands for "there was no row".
    QString changedText(const ServerProperty& property, const ServerProperty& oldProperty) const
    {
        return ServerPropertyChangedEngineEvent(property, oldProperty).toString();
    }
};

// The host alone varies, so two calls with the same host give equal options and two calls with
// different hosts differ in nothing else.
SmtpServerOptions smtpOptions(const QString& host)
{
    return SmtpServerOptions(host, 465, QStringLiteral("bot"), QStringLiteral("secret"),
                             QStringLiteral("bot@example.org"), QStringLiteral("Bot"), true, false);
}

// A token's bytes are 20 copies of its user id cast to char, so ids 1 and 2 give different tokens
// and the same id gives the same token again. Keep the ids small, as the cast drops the higher
// bits.
WebApiAccessTokens tokensOf(const QList<qint64>& userIds)
{
    WebApiAccessTokens tokens;
    for (qint64 userId : userIds)
        tokens.insert(WebApiAccessToken(userId, -1, QByteArray(20, char(userId))));
    return tokens;
}

}  // namespace

TEST_F(ServerPropertyEngineTest, DefaultsOnAFreshDatabase)
{
    // The permissions are compared in their ServerProperty form, so one comparison covers whatever
    // the stored form holds, with no list of single permissions to keep up to date.
    EXPECT_EQ(ServerProperty::fromBasicGlobalPermissions(settings()->basicGlobalPermissions()),
              ServerProperty::fromBasicGlobalPermissions(GlobalPermissions::allGranted()));
    EXPECT_EQ(ServerProperty::fromBasicPublicRoomPermissions(settings()->basicPublicRoomPermissions()),
              ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions::allGranted()));
    EXPECT_EQ(ServerProperty::fromBasicPrivateRoomPermissions(settings()->basicPrivateRoomPermissions()),
              ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions::allGranted()));
    EXPECT_EQ(settings()->webApiAccessTokens().size(), 0);

    const ServerPushNotificationOptions push = settings()->serverPushNotificationOptions();
    // A missing row must still give usable options, not a null object. The certificate options
    // further down are the exception.
    EXPECT_FALSE(push.isNull());
    EXPECT_TRUE(push.isPushNotificationsEnabledForAndroid());
    EXPECT_TRUE(push.isPushNotificationsEnabledForIOS());
    EXPECT_FALSE(push.isUseCustomPushOptionsForAndroid());
    EXPECT_FALSE(push.isUseCustomPushOptionsForIOS());
    EXPECT_EQ(push, ServerPushNotificationOptions::defaultValue());

    const DirectoryServerOptions directory = settings()->directoryServerOptions();
    EXPECT_FALSE(directory.isNull());
    EXPECT_FALSE(directory.isDirectoryServerEnabled());
    // QString compares a null and an empty string as equal, so this accepts either as the missing
    // host.
    EXPECT_EQ(directory.hostPort().host(), QString());
    EXPECT_EQ(directory.hostPort().port(), 636);
    EXPECT_TRUE(directory.isSslEnabled());
    EXPECT_TRUE(directory.adminDn().isEmpty());
    EXPECT_TRUE(directory.adminPassword().isEmpty());
    EXPECT_TRUE(directory.isUserSyncEnabled());
    // The interval is in milliseconds: 3600000 is 60 * 60 * 1000, one hour.
    EXPECT_EQ(directory.userSyncIntervalInMillis(), 3600000);
    // Compares the printed forms, which also covers printed fields that have no line of their own
    // above.
    EXPECT_EQ(directory.toString(), DirectoryServerOptions::defaultValue().toString());

    const SmtpServerOptions smtp = settings()->smtpServerOptions();
    EXPECT_FALSE(smtp.isNull());
    EXPECT_EQ(smtp.smtpServerPort(), 587);
    EXPECT_TRUE(smtp.smtpServerHost().isEmpty());
    EXPECT_TRUE(smtp.userName().isEmpty());
    EXPECT_TRUE(smtp.password().isEmpty());
    EXPECT_TRUE(smtp.senderEmail().isEmpty());
    EXPECT_TRUE(smtp.senderDisplayName().isEmpty());
    EXPECT_FALSE(smtp.useSmtpsProtocol());
    EXPECT_FALSE(smtp.isUnencryptedSmtpConnectionAllowed());

    const UserSelfRegistrationOptions selfRegistration = settings()->userSelfRegistrationOptions();
    EXPECT_FALSE(selfRegistration.isNull());
    EXPECT_FALSE(selfRegistration.isUserSelfRegistrationEnabled());
    EXPECT_FALSE(selfRegistration.isEmailVerificationRequired());

    // Here null is the expected answer: without a stored certificate there is no default to fall
    // back on.
    EXPECT_TRUE(settings()->selfSignedSslCertificateOptions().isNull());

    const WebClientOptions webClient = settings()->webClientOptions();
    EXPECT_FALSE(webClient.isNull());
    EXPECT_TRUE(webClient.isWebApiEnabled());
    EXPECT_TRUE(webClient.isWebClientEnabled());

    // Reading defaults stores nothing.
    EXPECT_EQ(recorder()->count(), 0);
    EXPECT_EQ(databaseChangeCount(), 0);
}

TEST_F(ServerPropertyEngineTest, WritingTheStoredValueWritesAndAnnouncesNothing)
{
    // The first write finds no row, so it must be announced. The assertion after it makes sure
    // that the silence checked later is not just a recorder that hears nothing.
    settings()->setSmtpServerOptions(smtpOptions(QStringLiteral("a.example.org")));
    ASSERT_EQ(recorder()->count(), 1);
    recorder()->clear();
    // Taken after the first write, so the comparison below measures the second one alone.
    const int changes = databaseChangeCount();

    // A separately built but equal object is passed, so the engine has to compare by value to
    // recognise it.
    settings()->setSmtpServerOptions(smtpOptions(QStringLiteral("a.example.org")));

    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);
    EXPECT_EQ(settings()->smtpServerOptions().smtpServerHost(), QStringLiteral("a.example.org"));
}

TEST_F(ServerPropertyEngineTest, WritingADefaultWithNoRowStoresItAndAnnouncesANullOldProperty)
{
    // The getter would already answer with this value, yet it must be written. The setter has to
    // compare with the stored row, which is missing here, and not with the effective value.
    settings()->setWebClientOptions(WebClientOptions::defaultValue());
    const ServerProperty written = ServerProperty::fromWebClientOptions(WebClientOptions::defaultValue());
    EXPECT_EQ(stored(ServerPropertyType::WebClientOptions), written);
    EXPECT_EQ(recorder()->texts(), QStringList{changedText(written, ServerProperty())});
    // The old property is printed last in the event, so the ending of the text shows that it was
    // null and not the default.
    EXPECT_TRUE(recorder()->texts().first().endsWith(QStringLiteral("ServerProperty[Null]]")));

    // A change carries the new and the stored value.
    recorder()->clear();
    const ServerProperty first = ServerProperty::fromSmtpServerOptions(smtpOptions(QStringLiteral("a")));
    const ServerProperty second = ServerProperty::fromSmtpServerOptions(smtpOptions(QStringLiteral("b")));
    // Two writes in a row: "a" replaces nothing, so its old property is null, and "b" replaces
    // "a", so its old property must be the first one.
    settings()->setSmtpServerOptions(smtpOptions(QStringLiteral("a")));
    settings()->setSmtpServerOptions(smtpOptions(QStringLiteral("b")));
    EXPECT_EQ(recorder()->texts(), (QStringList{changedText(first, ServerProperty()), changedText(second, first)}));
}

TEST_F(ServerPropertyEngineTest, StoredPermissionsAndOptionsReadBack)
{
    GlobalPermissions permissions = GlobalPermissions::allGranted();
    permissions.setCanChangePassword(PermissionState::Denied);
    // Sets a state that does not come back as it was written; see the check for Granted below.
    permissions.setUiCanSeeTaskBoard(PermissionState::Inherited);
    settings()->setBasicGlobalPermissions(permissions);
    settings()->setBasicPrivateRoomPermissions(RoomPermissions::allDenied());
    // The reads below must find the values after a reopen, so an engine that merely remembered
    // them would fail.
    reopen();
    EXPECT_EQ(settings()->basicGlobalPermissions().canChangePassword(), PermissionState::Denied);
    EXPECT_EQ(settings()->basicGlobalPermissions().canCreatePublicRoom(), PermissionState::Granted);
    // Inherited was written for this permission, but it reads back as Granted, the same state that
    // the default has.
    EXPECT_EQ(settings()->basicGlobalPermissions().uiCanSeeTaskBoard(), PermissionState::Granted);
    EXPECT_EQ(ServerProperty::fromBasicPrivateRoomPermissions(settings()->basicPrivateRoomPermissions()),
              ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions::allDenied()));
    // The public room permissions were not written, so they must still be the default and must not
    // pick up the denied private ones.
    EXPECT_EQ(ServerProperty::fromBasicPublicRoomPermissions(settings()->basicPublicRoomPermissions()),
              ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions::allGranted()));
}

TEST_F(ServerPropertyEngineTest, ServerIdIsMadeOnceByItsFirstReader)
{
    // This read has a side effect: with no id stored, the getter makes one, stores it and
    // announces it. The checks below look at those three results in turn.
    const QByteArray serverId = settings()->serverId();
    EXPECT_EQ(serverId.size(), 16);
    EXPECT_EQ(stored(ServerPropertyType::ServerId).toServerId(), serverId);
    EXPECT_EQ(recorder()->texts(), QStringList{changedText(ServerProperty::fromServerId(serverId), ServerProperty())});

    recorder()->clear();
    // From here on the id exists, so neither this read nor the one after reopening may make or
    // announce another.
    EXPECT_EQ(settings()->serverId(), serverId);
    reopen();
    EXPECT_EQ(settings()->serverId(), serverId);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(ServerPropertyEngineTest, ResettingTheServerIdAlwaysAnnouncesANewOne)
{
    const QByteArray first = settings()->serverId();
    recorder()->clear();
    settings()->resetServerId();
    // Reading between the two resets captures the middle id, which is needed as the new value of
    // the first event and the old value of the second. The read itself must add no event, since
    // exactly two are expected.
    const QByteArray second = settings()->serverId();
    settings()->resetServerId();
    const QByteArray third = settings()->serverId();

    EXPECT_EQ(second.size(), 16);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(recorder()->texts(),
              (QStringList{changedText(ServerProperty::fromServerId(second), ServerProperty::fromServerId(first)),
                           changedText(ServerProperty::fromServerId(third), ServerProperty::fromServerId(second))}));

    // A given id is stored as it is.
    recorder()->clear();
    // Three bytes are accepted although a generated id has 16, so the setter does not enforce a
    // length.
    settings()->setServerId(QByteArray("abc"));
    EXPECT_EQ(settings()->serverId(), QByteArray("abc"));
    EXPECT_EQ(recorder()->count(), 1);
}

TEST_F(ServerPropertyEngineTest, UnreadableStoredTokensAreNotReplaced)
{
    settings()->setWebApiAccessTokens(tokensOf({1, 2}));
    EXPECT_EQ(settings()->webApiAccessTokens().size(), 2);
    // While the stored list is readable, a different set replaces it as usual. This is the normal
    // case that the refusal below is set against.
    settings()->setWebApiAccessTokens(tokensOf({1, 2, 3}));
    EXPECT_EQ(settings()->webApiAccessTokens().size(), 3);
    ASSERT_EQ(recorder()->count(), 2);

    // Stored by an older or damaged writer: a list that is not one of tokens.
    const ServerProperty unreadable =
        ServerProperty::fromTypeAndData(ServerPropertyType::WebApiAccessTokens, QByteArray("\xff\xfe\xfd", 3));
    // Written through the DAO because the engine's setter takes only a token set and could not
    // produce such a row.
    storage()->serverPropertyDao()->insertOrReplaceServerProperty(unreadable);
    recorder()->clear();
    LogCapture log;

    // The new set is valid and differs from the stored one; the unreadable row alone is the reason
    // to refuse it. Overwriting would destroy data that might still be recovered.
    settings()->setWebApiAccessTokens(tokensOf({4}));

    // After the reader's own lines about the bad list.
    ASSERT_FALSE(log.messages(QtCriticalMsg).isEmpty());
    // The assertion before this stops the test when nothing was logged, as last() must not be
    // called on an empty list.
    EXPECT_EQ(log.messages(QtCriticalMsg).last(),
              QStringLiteral("The stored Web API access tokens cannot be read; they are not replaced"));
    // The damaged bytes must still be there exactly as stored, and no change may be announced for
    // the refused write.
    EXPECT_EQ(stored(ServerPropertyType::WebApiAccessTokens), unreadable);
    EXPECT_EQ(recorder()->count(), 0);
}
