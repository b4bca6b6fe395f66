/*
 * Turns a JSON file into a configuration object in one pass: check the file, read it, parse it,
 * then pick out the known keys. Failures in the first three steps share one exit path, while a bad
 * single value only falls back to its default. Directory entries are resolved against the place of
 * the file, not the working directory.
 */
#include "TestDataFillerConfig.h"

#include "FileUtil.h"
#include "ToStringHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

// Start-up has not reached the event loop yet: the exit waits for it, as the application's own
// start-up failures do.
void exitProcessLater()
{
    // QCoreApplication::exit() has no effect before the event loop runs; a zero timer fires once
    // the loop is there.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
}

// 0 for a missing key, a value that is no number or a number without a whole value in range.
template <typename T>
T wholeNumber(const QJsonObject& object, const char* key, bool* present = nullptr)
{
    // A missing key yields an undefined value, which is no double, so it takes the same path as a
    // string or null.
    const QJsonValue value = object.value(QLatin1String(key));
    if (present)
        *present = false;
    if (!value.isDouble())
        return 0;
    // For qint32 the accepted range is -2147483648 up to, but not including, 2147483648. Thus
    // 2147483647 passes, while 2147483648 and 2.5 both give 0.
    const double number = value.toDouble();
    // The bounds of a 64-bit number are not exact doubles: the upper one is excluded.
    if (std::trunc(number) != number || number < double(std::numeric_limits<T>::min())
        || number >= -double(std::numeric_limits<T>::min()))
        return 0;
    // Set only on full success, which lets a caller tell a written 0 from a missing or rejected
    // value.
    if (present)
        *present = true;
    return T(number);
}

}  // namespace

TestDataFillerConfig TestDataFillerConfig::fromJsonConfigFile(const QString& path, bool* ok)
{
    // Shared by all failures: clears the flag, schedules the exit and supplies the default result.
    // It returns to the caller at once, so start-up code still runs on with that default until the
    // event loop begins.
    const auto fail = [ok] {
        if (ok)
            *ok = false;
        exitProcessLater();
        return TestDataFillerConfig();
    };
    const QFileInfo fileInfo(path);
    const QString absolutePath = fileInfo.absoluteFilePath();
    // Also rejects a directory, which exists but is not a file.
    if (!fileInfo.isFile()) {
        qCritical() << "Test data filler config not found:" << absolutePath;
        return fail();
    }
    QByteArray bytes;
    if (!FileUtil::readAll(absolutePath, &bytes)) {
        qCritical() << "Cannot read config file:" << absolutePath;
        return fail();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote() << QStringLiteral("Json parse error: ") + error.errorString();
        return fail();
    }

    // Valid JSON whose top level is not an object gives an empty object here, so each setting
    // keeps its default and the load still counts as a success.
    const QJsonObject object = document.object();
    const QString baseDirectory = fileInfo.absolutePath();
    TestDataFillerConfig config;
    config.m_charactersDirs = toDirs(baseDirectory, object.value(QLatin1String("characters_dirs")));
    config.m_publicRoomNamesDirs = toDirs(baseDirectory, object.value(QLatin1String("public_room_names_dirs")));
    config.m_textsDirs = toDirs(baseDirectory, object.value(QLatin1String("texts_dirs")));
    config.m_attachmentsDirs = toDirs(baseDirectory, object.value(QLatin1String("attachments_dirs")));
    // The counts are not compared with each other or checked for sign here; a negative whole
    // number is passed on as it is.
    config.m_totalNumberOfUsers = wholeNumber<qint32>(object, "total_number_of_users");
    config.m_minUsersInPublicRoom = wholeNumber<qint32>(object, "min_users_in_public_room");
    config.m_maxUsersInPublicRoom = wholeNumber<qint32>(object, "max_users_in_public_room");
    config.m_numberOfPrivateRoomsPerUser = wholeNumber<qint32>(object, "number_of_private_rooms_per_user");
    config.m_totalNumberOfPublicRooms = wholeNumber<qint32>(object, "total_number_of_public_rooms");
    config.m_totalNumberOfTextMessages = wholeNumber<qint32>(object, "total_number_of_text_messages");
    config.m_totalNumberOfAttachments = wholeNumber<qint32>(object, "total_number_of_attachments");
    // The seed needs the extra flag because 0 is a valid seed: "random_seed": 0 fixes the random
    // choices, while a missing or unusable value leaves the optional empty.
    bool hasSeed = false;
    const qint64 seed = wholeNumber<qint64>(object, "random_seed", &hasSeed);
    if (hasSeed)
        config.m_randomSeed = seed;
    // Logs the values as understood, so a key that was mistyped or rejected shows up as 0 or an
    // empty list.
    qDebug().noquote() << config.toString();
    if (ok)
        *ok = true;
    return config;
}

// With the base "/srv/fill", the element "names" becomes "/srv/fill/names". The base is put in
// front of every element, one starting with a slash included, and no path is checked for
// existence.
QStringList TestDataFillerConfig::toDirs(const QString& baseDirectory, const QJsonValue& value)
{
    QStringList dirs;
    for (const QJsonValue& element : value.toArray())
        dirs.append(baseDirectory + QLatin1Char('/') + element.toString());
    return dirs;
}

QString TestDataFillerConfig::toString() const
{
    ToStringHelper helper(QStringLiteral("TestDataFillerConfig"));
    helper.append(QStringLiteral("m_charactersDirs"), m_charactersDirs.join(QStringLiteral(", ")));
    helper.append(QStringLiteral("m_publicRoomNamesDirs"), m_publicRoomNamesDirs.join(QStringLiteral(", ")));
    helper.append(QStringLiteral("m_textsDirs"), m_textsDirs.join(QStringLiteral(", ")));
    helper.append(QStringLiteral("m_attachmentsDirs"), m_attachmentsDirs.join(QStringLiteral(", ")));
    helper.append(QStringLiteral("m_totalNumberOfUsers"), QString::number(m_totalNumberOfUsers));
    helper.append(QStringLiteral("m_minUsersInPublicRoom"), QString::number(m_minUsersInPublicRoom));
    helper.append(QStringLiteral("m_maxUsersInPublicRoom"), QString::number(m_maxUsersInPublicRoom));
    helper.append(QStringLiteral("m_numberOfPrivateRoomsPerUser"), QString::number(m_numberOfPrivateRoomsPerUser));
    helper.append(QStringLiteral("m_totalNumberOfPublicRooms"), QString::number(m_totalNumberOfPublicRooms));
    helper.append(QStringLiteral("m_totalNumberOfTextMessages"), QString::number(m_totalNumberOfTextMessages));
    helper.append(QStringLiteral("m_totalNumberOfAttachments"), QString::number(m_totalNumberOfAttachments));
    // Printed only when set, so a log without this field means that the file fixed no seed.
    if (m_randomSeed)
        helper.append(QStringLiteral("m_randomSeed"), QString::number(*m_randomSeed));
    return helper.toString();
}
