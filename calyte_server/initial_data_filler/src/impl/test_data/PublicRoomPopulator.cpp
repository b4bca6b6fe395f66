/*
 * Prepares a shuffled list with one name per wanted room, then uses up one name per step to create
 * a room with random members. Names may repeat, since a short list is duplicated to reach the
 * total. The users must exist before the first room is created, as members are drawn from them
 * anew for each room.
 */
#include "PublicRoomPopulator.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "FileTreeIterator.h"
#include "FileUtil.h"
#include "Room.h"
#include "RoomProperties.h"
#include "StringUtil.h"
#include "TestDataFillerContext.h"
#include "UserToRoomRelationSet.h"
#include "UserToRoomRelationTuner.h"
#include "Util.h"

#include <QDateTime>
#include <QDebug>

namespace initial_data_filler_impl {

PublicRoomPopulator::PublicRoomPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context, "### Creating public rooms...", 0, false)
{
    m_stats = Stats(QStringLiteral("public rooms"), context->config().totalNumberOfPublicRooms());
}

QStringList PublicRoomPopulator::readTextLines(const QString& filePath)
{
    QByteArray bytes;
    FileUtil::readAll(filePath, &bytes);
    QStringList lines = StringUtil::splitTextToLines(QString::fromUtf8(bytes));
    lines.removeAll(QString());
    return lines;
}

// Reads every matching file before choosing, so the names of all files compete equally for a small
// total.
QStringList PublicRoomPopulator::createPublicRoomNames(const QStringList& directories, qint32 total)
{
    QStringList names;
    FileTreeIterator iterator(directories);
    for (QFileInfo entry = iterator.next(); !entry.fileName().isEmpty(); entry = iterator.next()) {
        if (entry.isFile() && entry.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            names += readTextLines(entry.absoluteFilePath());
    }
    if (names.isEmpty()) {
        if (total > 0)
            qCritical() << "No public room names found: no public room is created";
        return names;
    }
    // Shuffling before the cut makes the kept names a random choice instead of the first lines of
    // the first files.
    names = Util::shuffled(names);
    // Doubling overshoots and the cut below trims it: 3 names for a total of 7 grow to 6, then 12,
    // and are cut to 7, so one name appears three times and the others twice. The list must not be
    // empty here, or it would never grow.
    while (names.size() < total)
        names += names;
    if (total >= 0)
        names = names.mid(0, total);
    // After doubling, the names repeat in the same sequence; the second shuffle breaks up that
    // pattern.
    return Util::shuffled(names);
}

void PublicRoomPopulator::prepare()
{
    m_publicRoomNames = createPublicRoomNames(m_context->config().publicRoomNamesDirs(),
                                              m_context->config().totalNumberOfPublicRooms());
}

// The end is decided by the name list alone, so without names the first call already returns
// false.
bool PublicRoomPopulator::createNextEntity()
{
    if (m_publicRoomNames.isEmpty())
        return false;
    createPublicRoom(m_publicRoomNames.takeFirst());
    m_stats.onEntityCreated();
    return true;
}

void PublicRoomPopulator::createPublicRoom(const QString& name)
{
    RoomEngine* roomEngine = m_context->server()->engine()->roomEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The id is fetched before the room exists because each membership relation has to carry it.
    const qint64 roomId = roomEngine->nextRoomId();
    const Room room(roomId, RoomType::Public, name, RoomProperties(), now, now);
    UserToRoomRelationSet relations;
    for (const qint64 userId : selectRandomUsers()) {
        relations.insert(
            UserToRoomRelationTuner::tuned(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties())));
    }
    roomEngine->createRoom(room, relations);
}

FlatSet<qint64> PublicRoomPopulator::selectRandomUsers() const
{
    const FlatSet<qint64> userIds = m_context->server()->engine()->userEngine()->allUsers().userIds();
    // A maximum below the minimum counts as the minimum.
    const qint64 count =
        Util::randomBetween(m_context->config().minUsersInPublicRoom(), m_context->config().maxUsersInPublicRoom());
    // With too few users the draw below could never reach the count, so everyone becomes a member.
    if (userIds.size() < count)
        return userIds;
    FlatSet<qint64> selected;
    // The set ignores a user drawn twice, so the loop counts distinct members and may need more
    // draws than the count. A count of zero or less gives no members.
    while (selected.size() < count)
        selected.insert(userIds.at(Util::randomBounded(userIds.size())));
    return selected;
}

}  // namespace initial_data_filler_impl
