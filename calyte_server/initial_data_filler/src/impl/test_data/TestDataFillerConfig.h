#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The test-data configuration file: a JSON object whose keys are all optional. Directory lists
// name directories relative to the file's own directory; counts are whole numbers.
class TestDataFillerConfig
{
public:
    TestDataFillerConfig() = default;

    // The configuration of the file. A file that is missing, unreadable or no JSON is logged at
    // critical level, the process is ended with status 1 as soon as its event loop runs, and
    // *ok (when given) is set to false; the result is then the default configuration.
    static TestDataFillerConfig fromJsonConfigFile(const QString& path, bool* ok = nullptr);
    // The paths of one JSON value: an array of strings, each appended to the base directory
    // after a "/". Any other value gives no path, an element that is no string an empty one.
    static QStringList toDirs(const QString& baseDirectory, const QJsonValue& value);

    const QStringList& charactersDirs() const { return m_charactersDirs; }
    const QStringList& publicRoomNamesDirs() const { return m_publicRoomNamesDirs; }
    const QStringList& textsDirs() const { return m_textsDirs; }
    const QStringList& attachmentsDirs() const { return m_attachmentsDirs; }
    qint32 totalNumberOfUsers() const { return m_totalNumberOfUsers; }
    qint32 minUsersInPublicRoom() const { return m_minUsersInPublicRoom; }
    qint32 maxUsersInPublicRoom() const { return m_maxUsersInPublicRoom; }
    qint32 numberOfPrivateRoomsPerUser() const { return m_numberOfPrivateRoomsPerUser; }
    qint32 totalNumberOfPublicRooms() const { return m_totalNumberOfPublicRooms; }
    qint32 totalNumberOfTextMessages() const { return m_totalNumberOfTextMessages; }
    qint32 totalNumberOfAttachments() const { return m_totalNumberOfAttachments; }
    // "random_seed": fixes every random choice of the fill, so that a run can be repeated.
    // Without it the choices are seeded by the system.
    const std::optional<qint64>& randomSeed() const { return m_randomSeed; }

    QString toString() const;

private:
    QStringList m_charactersDirs;
    QStringList m_publicRoomNamesDirs;
    QStringList m_textsDirs;
    QStringList m_attachmentsDirs;
    qint32 m_totalNumberOfUsers = 0;
    qint32 m_minUsersInPublicRoom = 0;
    qint32 m_maxUsersInPublicRoom = 0;
    qint32 m_numberOfPrivateRoomsPerUser = 0;
    qint32 m_totalNumberOfPublicRooms = 0;
    qint32 m_totalNumberOfTextMessages = 0;
    qint32 m_totalNumberOfAttachments = 0;
    std::optional<qint64> m_randomSeed;
};
