/*
 * Writes the starting content through the engines in an order set by the ids each step needs:
 * users first, then the private rooms between them, then the public room with its members, and
 * last the messages. createUser() stores an account with its picture; fill() then looks up the ids
 * of the users and private rooms. The passwords serve twice, for the stored hashes and for the
 * texts of the test users' messages, so both come from the same values.
 */
#include "InitialProductionDataFiller.h"

#include "Engine.h"
#include "Resources.h"
#include "Room.h"
#include "RoomProperties.h"
#include "TextMessageProperties.h"
#include "User.h"
#include "UserPictureProperties.h"
#include "UserProperties.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationProperties.h"
#include "UserToRoomRelationSet.h"

#include <QDateTime>

namespace initial_data_filler_impl {

// The passwords are kept by value, because the default argument is a temporary that is gone after
// the call. The engine is not owned and must still exist when fill() runs.
InitialProductionDataFiller::InitialProductionDataFiller(Engine* engine, bool isCloudModeEnabled,
                                                         const InitialPasswords& passwords)
    : m_engine(engine)
    , m_isCloudModeEnabled(isCloudModeEnabled)
    , m_passwords(passwords)
{
}

// Whether the new account must change its password depends on the text, not on where it came from:
// "bob" with "qeb" gets the flag even if the environment supplied "qeb", while "bob" with another
// password does not.
qint64 InitialProductionDataFiller::createUser(const QString& userName, const QString& nickname, bool isAdmin,
                                               const QString& password, qint64 utcMillis, const QByteArray& picture)
{
    UserProperties properties;
    properties.setNickname(nickname);
    // A built-in default is known to everybody: the account is asked for a new password.
    properties.setUserForcedToChangeItsPassword(InitialPasswords::isBuiltInDefault(userName, password));
    // Taken before anything is stored, because the User object carries the id and the picture is
    // filed under the same one.
    const qint64 userId = m_engine->userEngine()->nextUserId();
    // utcMillis is passed as both creation and modification time, so the 0 of a hosted-mode
    // administrator lands in both. DefaultPasswordCheck later looks at the modification time to
    // keep that 0.
    m_engine->userEngine()->createUser(User(userId, userName, User::passwordHash(password), UserStatus::Active,
                                            isAdmin, properties, utcMillis, utcMillis));
    m_engine->userPictureEngine()->createOrUpdateUserPicture(userId, picture, UserPictureProperties());
    return userId;
}

void InitialProductionDataFiller::fill()
{
    const Resources& resources = Resources::global();
    // In hosted mode the control server's administrator command, whatever its time, replaces
    // the administrator's password.
    createUser(QStringLiteral("admin"), QStringLiteral("Admin"), true, m_passwords.admin(),
               m_isCloudModeEnabled ? 0 : QDateTime::currentMSecsSinceEpoch(), resources.adminUserPicture());
    // Only the administrator's time depends on the hosted mode; the demonstration accounts get the
    // current time either way.
    createUser(QStringLiteral("bob"), QStringLiteral("Bob (Test User)"), false, m_passwords.bob(),
               QDateTime::currentMSecsSinceEpoch(), resources.bobUserPicture());
    createUser(QStringLiteral("alice"), QStringLiteral("Alice (Test User)"), false, m_passwords.alice(),
               QDateTime::currentMSecsSinceEpoch(), resources.aliceUserPicture());

    UserEngine* userEngine = m_engine->userEngine();
    // The ids are read back by user name, so these look-ups must follow the three createUser()
    // calls and use the same names.
    const qint64 adminId = userEngine->findUserByUserName(QStringLiteral("admin")).userId();
    const qint64 bobId = userEngine->findUserByUserName(QStringLiteral("bob")).userId();
    const qint64 aliceId = userEngine->findUserByUserName(QStringLiteral("alice")).userId();

    RoomEngine* roomEngine = m_engine->roomEngine();
    roomEngine->createPrivateRoom(adminId, bobId);
    roomEngine->createPrivateRoom(adminId, aliceId);
    // The private rooms are found by their pair of users, which works only after they have been
    // created above.
    const qint64 adminBobRoomId = roomEngine->findPrivateRoomByUserIds(adminId, bobId).roomId();
    const qint64 adminAliceRoomId = roomEngine->findPrivateRoomByUserIds(adminId, aliceId).roomId();

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Unlike the private rooms, this room needs its id in advance, because the relations below
    // refer to it before the room is created.
    const qint64 welcomeRoomId = roomEngine->nextRoomId();
    const Room welcomeRoom(welcomeRoomId, RoomType::Public, QStringLiteral("Welcome!"), RoomProperties(), now, now);
    // The pin belongs to the relation between a user and the room, not to the room itself, so each
    // of the three users gets it separately. Accounts made later get no pin from this code.
    UserToRoomRelationProperties pinned;
    pinned.setPinned(true);
    UserToRoomRelationSet relations;
    for (const qint64 userId : {adminId, bobId, aliceId})
        relations.insert(UserToRoomRelation(userId, welcomeRoomId, pinned));
    // Room and relations go in together, so the room starts out with its three members.
    roomEngine->createRoom(welcomeRoom, relations);

    TextMessageEngine* textMessageEngine = m_engine->textMessageEngine();
    // Written in bob's name into his room with the administrator, who thus finds the login details
    // there. The password shown is the one the account was created with: "qeb", or the value from
    // the environment.
    textMessageEngine->createTextMessage(bobId, adminBobRoomId, 0, TextMessageType::Regular, TextMarkupType::TextHtml,
                                         testUserText(QStringLiteral("bob"), m_passwords.bob()),
                                         TextMessageProperties());
    textMessageEngine->createTextMessage(aliceId, adminAliceRoomId, 0, TextMessageType::Regular,
                                         TextMarkupType::TextHtml,
                                         testUserText(QStringLiteral("alice"), m_passwords.alice()),
                                         TextMessageProperties());
    // Bob is the sender here as well; the relations above have made him a member of this room.
    textMessageEngine->createTextMessage(bobId, welcomeRoomId, 0, TextMessageType::Regular, TextMarkupType::TextHtml,
                                         welcomeText(), TextMessageProperties());
}

// A password such as "a<b" is written as "a&lt;b" and so shows up as typed. Both values are filled
// in by one arg() call, so a "%2" in the name stays as it is.
QString InitialProductionDataFiller::testUserText(const QString& userName, const QString& password)
{
    // The passwords are settings: they are escaped like any other text put into HTML.
    return QStringLiteral("\n<p>Hello, I'm a test user. You can log into my account to test chat functions</p>"
                          "\n<ul>"
                          "\n\t<li>Login: <em>%1</em></li>"
                          "\n\t<li>Password: <em>%2</em></li>"
                          "\n</ul>"
                          "\n<p>The getting-started tutorials on our web site show how to use the test users.</p>")
        .arg(userName.toHtmlEscaped(), password.toHtmlEscaped());
}

QString InitialProductionDataFiller::welcomeText()
{
    // The character lies beyond the 16-bit range, so it is built from its code point and takes two
    // QString units, D83D and DC4B. The text has no placeholders and needs no escaping.
    return QStringLiteral("\n<h2>Welcome to Calyte Messenger! ") + QString::fromUcs4(U"\U0001F44B")
           + QStringLiteral(
               "</h2>"
               "\n<p>Your new server has been set up successfully. You can now begin creating your collaboration "
               "space; here are the next steps:</p>"
               "\n<ul>"
               "\n\t<li>Watch the getting-started video guide on our web site to learn how to set up and use the "
               "server.</li>"
               "\n\t<li>Use the test users Alice and Bob to practise and explore the platform.</li>"
               "\n\t<li>When you are ready, start setting up the collaboration environment for the people of your "
               "organisation.</li>"
               "\n\t<li>In case of issues, contact our live support, available around the clock, through the "
               "live-chat button of our web site.</li>"
               "\n\t<li>Tell us what would make Calyte better through the feedback form on our web site.</li>"
               "\n</ul>");
}

}  // namespace initial_data_filler_impl
