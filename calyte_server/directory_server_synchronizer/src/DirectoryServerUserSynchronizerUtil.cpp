/*
 * Brings one local account in line with one directory entry. sync() first refuses names it must
 * not touch, then writes the account and last the picture, which needs the account's id. Values
 * are looked up by attribute name through the field mapping of the options, and the account and
 * the picture are compared with what is stored, so an unchanged entry causes no write. The login
 * path enters through syncWithTypedPassword(), which obtains a hash from the thread pool and then
 * goes through the same sync().
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include "DirectoryServerOptions.h"
#include "DirectoryServerPasswordHashTask.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"
#include "UserPicture.h"
#include "UserPictureEngine.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>

namespace {

// The date part of an LDAP GeneralizedTime.
const QString GeneralizedTimePartialFormat = QStringLiteral("yyyyMMdd");

// Tries the stricter formats first and the bare date digits last. For 19840517120000Z the first
// two fail, and the leading eight bytes, 19840517, give 17 May 1984. Text that fits none of them
// gives an invalid date, which the caller stores as it is.
QDate dateOfBirth(const QByteArray& value)
{
    const QString text = QString::fromUtf8(value);
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date;
    date = QDate::fromString(text, Qt::RFC2822Date);
    if (date.isValid())
        return date;
    return QDate::fromString(QString::fromUtf8(value.left(GeneralizedTimePartialFormat.size())),
                             GeneralizedTimePartialFormat);
}

}  // namespace

DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName,
                                                                         const QString& passwordHash,
                                                                         const QList<LdapAttribute>& attributes)
    : m_engine(engine)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_attributes(attributes)
{
}

bool DirectoryServerUserSynchronizerUtil::sync()
{
    // Both refusals stand before the first write, so a refused entry leaves the account and the
    // picture as they were.
    if (!UserNameInputValidator().validate(m_userName).isValid()) {
        qWarning().noquote() << "Can't synchronize User from Directory Server due to unsupported Calyte user name "
                                "(validation failure), userName: "
                                    + m_userName;
        return false;
    }
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    if (!user.isNull() && !user.properties().isUserFromDirectoryServer()) {
        qWarning().noquote() << "Can't synchronize User from Directory Server, a local User has this userName: "
                                    + m_userName;
        return false;
    }
    // The picture is skipped when the account could not be created, as there would be no user id
    // to store it under.
    if (!createOrUpdateUser())
        return false;
    createOrUpdateUserAvatar();
    return true;
}

bool DirectoryServerUserSynchronizerUtil::createOrUpdateUser()
{
    UserEngine* userEngine = m_engine->userEngine();
    const User user = userEngine->findUserByUserName(m_userName);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (user.isNull()) {
        qInfo().noquote() << "Creating User from Directory Server, userName: " + m_userName;
        UserProperties properties = fetchUserProperties();
        // The mark is set here because the field mapping does not set it. Without it the next
        // sync() would refuse this account as a local one, and it would not be suspended on
        // leaving the directory.
        properties.setUserFromDirectoryServer(true);
        // A new account starts active and without administrator rights, whatever the entry says.
        userEngine->createUser(
            User(userEngine->nextUserId(), m_userName, m_passwordHash, UserStatus::Active, false, properties, now, now));
        // The engine refuses without telling; the account is there or not.
        if (userEngine->findUserByUserName(m_userName).isNull()) {
            qWarning().noquote() << "Can't create User from Directory Server, the engine refused it, userName: "
                                        + m_userName;
            return false;
        }
        return true;
    }
    const UserProperties properties = fetchUserProperties();
    // Skipping the write also keeps the modification time, so periodic runs over unchanged entries
    // leave the accounts alone.
    if (m_passwordHash == user.passwordHash() && properties == user.properties())
        return true;
    // Status and administrator flag are carried over from the account: a suspended user is not
    // made active again by an update from the directory.
    userEngine->updateUser(User(user.userId(), user.userName(), m_passwordHash, user.status(), user.isAdmin(),
                                properties, user.createdUtcMillis(), now));
    return true;
}

void DirectoryServerUserSynchronizerUtil::createOrUpdateUserAvatar()
{
    const QString name =
        m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping().value(UserPropertyKey::UserAvatar);
    // Without a mapping the picture is not the directory's concern and stays. A mapped attribute
    // that is missing or empty is different: it removes the stored picture below.
    if (name.isEmpty())
        return;
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    if (user.isNull())
        return;
    const LdapAttribute avatar = attribute(name);
    const QByteArray imageData = avatar.values().isEmpty() ? QByteArray() : avatar.values().first().toByteArray();
    UserPictureEngine* pictureEngine = m_engine->userPictureEngine();
    const QByteArray storedImageData = pictureEngine->findUserPictureByUserId(user.userId()).imageData();
    if (imageData.isEmpty()) {
        // The engine announces a deletion even of no picture: an unchanged entry must write nothing.
        if (!storedImageData.isEmpty())
            pictureEngine->deleteUserPictureByUserId(user.userId());
        return;
    }
    // The bytes are compared as they came, so the same image encoded differently counts as a new
    // picture.
    if (storedImageData == imageData)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    pictureEngine->createOrUpdateUserPicture(UserPicture(user.userId(), imageData, UserPictureProperties(), now, now));
}

UserProperties DirectoryServerUserSynchronizerUtil::fetchUserProperties() const
{
    const DirectoryFieldMapping mapping = m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping();
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    // Starting from the stored properties keeps the fields that have no mapping, as well as the
    // directory mark. Starting from empty ones would wipe them on each update.
    UserProperties properties = user.isNull() ? UserProperties() : user.properties();
    for (const UserPropertyKey& key : UserPropertyKey::all()) {
        const QString name = mapping.value(key);
        if (name.isEmpty())
            continue;
        const LdapAttributeValueList values = attribute(name).values();
        // A mapped attribute that the entry lacks gives empty text, which clears the field: a
        // nickname deleted in the directory is also deleted here.
        const QByteArray first = values.isEmpty() ? QByteArray() : values.first().toByteArray();
        const QString text = QString::fromUtf8(first);
        switch (key.value()) {
        case UserPropertyKey::Title:
            properties.setTitle(text);
            break;
        case UserPropertyKey::FirstName:
            properties.setFirstName(text);
            break;
        case UserPropertyKey::MiddleName:
            properties.setMiddleName(text);
            break;
        case UserPropertyKey::LastName:
            properties.setLastName(text);
            break;
        case UserPropertyKey::Nickname:
            properties.setNickname(text);
            break;
        case UserPropertyKey::DateOfBirth:
            // Gets the raw bytes instead of the text, since the last format is cut out by byte
            // count.
            properties.setDateOfBirth(dateOfBirth(first));
            break;
        case UserPropertyKey::JobTitle:
            properties.setJobTitle(text);
            break;
        case UserPropertyKey::JobDepartment:
            properties.setJobDepartment(text);
            break;
        case UserPropertyKey::JobDescription:
            properties.setJobDescription(text);
            break;
        case UserPropertyKey::PhoneNumbers:
            // List fields take over the values of the attribute together, while the text fields
            // use just the first one.
            properties.setPhoneNumbers(values.toStringList());
            break;
        case UserPropertyKey::EmailAddresses:
            // Just the first value is kept: of two mail addresses in the entry, the second is
            // dropped.
            properties.setEmailAddress(text);
            break;
        case UserPropertyKey::SocialProfileUrls:
            properties.setSocialProfileUrls(values.toStringList());
            break;
        case UserPropertyKey::PostalAddresses:
            properties.setPostalAddresses(values.toStringList());
            break;
        // A mapping for these keys has no effect here, so a directory entry cannot grant
        // permissions or change the directory mark. The avatar is handled by
        // createOrUpdateUserAvatar().
        case UserPropertyKey::Undefined:
        case UserPropertyKey::PersonalGlobalPermissions:
        case UserPropertyKey::IsUserForcedToChangeItsPassword:
        case UserPropertyKey::IsUserFromDirectoryServer:
        case UserPropertyKey::UserAvatar:
            break;
        }
    }
    return properties;
}

LdapAttribute DirectoryServerUserSynchronizerUtil::attribute(const QString& name) const
{
    for (const LdapAttribute& attribute : m_attributes) {
        // Upper and lower case count, so the name in the mapping must be spelled as the server
        // returns it.
        if (attribute.name() == name)
            return attribute;
    }
    return LdapAttribute();
}

// The search must ask for whatever the update reads later. A mapped attribute left out here would
// look empty in the entry, and the update would clear its field. An attribute mapped to two fields
// is listed twice.
QStringList DirectoryServerUserSynchronizerUtil::directoryAttributeNamesToSynchronize(Engine* engine)
{
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    QStringList names = {options.attrNameForUserAuth()};
    for (const UserPropertyKey& key : UserPropertyKey::all()) {
        const QString name = options.fieldMapping().value(key);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void DirectoryServerUserSynchronizerUtil::syncWithTypedPassword(Engine* engine, const QString& userName,
                                                                const QString& typedPassword,
                                                                const QList<LdapAttribute>& attributes,
                                                                QObject* receiver,
                                                                const std::function<void(bool)>& done)
{
    // Read here, on the caller's thread, so that the task works on its own strings and does not
    // touch the engine from the pool.
    const QString storedHash = engine->userEngine()->findUserByUserName(userName).passwordHash();
    DirectoryServerPasswordHashTask* task = DirectoryServerPasswordHashTask::forTypedPassword(typedPassword, storedHash);
    QObject::connect(task, &DirectoryServerPasswordHashTask::finished, receiver,
                     [engine, userName, attributes, done](const QStringList& hashes) {
                         done(DirectoryServerUserSynchronizerUtil(engine, userName, hashes.value(0), attributes).sync());
                     });
    task->start();
}
