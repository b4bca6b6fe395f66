#include "LogCapture.h"
#include "StorageCache.h"
#include "StorageTestSupport.h"

#include <random>

using storage_test::attachment;
using storage_test::describe;
using storage_test::idsOf;
using storage_test::keysOf;
using storage_test::pairsOf;
using storage_test::relation;
using storage_test::StorageTest;
using storage_test::user;

namespace {

// The DAOs of one storage that the script uses.
struct Side
{
    UserDao* users;
    RoomDao* rooms;
    UserToRoomRelationDao* relations;
    AttachmentDao* attachments;
    TextMessageDao* messages;
};

const QStringList kUserNames{QStringLiteral("ann"), QStringLiteral("ben"), QStringLiteral("cat"),
                             QStringLiteral("dan"), QStringLiteral("Ann")};

QString namesOf(const UserSet& users)
{
    QStringList names;
    for (const User& u : users)
        names << QStringLiteral("%1=%2%3").arg(u.userId()).arg(u.userName(), u.isAdmin() ? "*" : "");
    return names.join(QLatin1Char(' '));
}

QString roomsOf(const RoomSet& rooms)
{
    QStringList names;
    for (const Room& r : rooms)
        names << QStringLiteral("%1=%2").arg(r.roomId()).arg(r.roomName());
    return names.join(QLatin1Char(' '));
}

QString attachmentsOf(const AttachmentSet& attachments)
{
    QStringList texts;
    for (const Attachment& a : attachments)
        texts << QStringLiteral("%1@%2/%3:%4").arg(a.attachmentId()).arg(a.textMessageId()).arg(a.roomId()).arg(
            a.lastModifiedUtcMillis());
    return texts.join(QLatin1Char(' '));
}

QString chartOf(const DiscussionChart& chart)
{
    QStringList parts{idsOf(chart.topLevelTextMessageIds())};
    for (auto it = chart.topLevelToChildrenMap().cbegin(); it != chart.topLevelToChildrenMap().cend(); ++it)
        parts << QStringLiteral("%1<%2").arg(it.key()).arg(idsOf(it.value()));
    for (auto it = chart.textMessageIdToCreatedUtcMillisMap().cbegin();
         it != chart.textMessageIdToCreatedUtcMillisMap().cend(); ++it)
        parts << QStringLiteral("%1@%2").arg(it.key()).arg(it.value());
    return parts.join(QLatin1Char(' '));
}

// The same scripted writes go straight into one storage and through the caches into another; after
// each write every read of the interfaces must agree. A member who joins a room is given the room
// as read on both sides: a present user's unread summary does not learn a room's history on joining.
class DifferentialTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        m_storageCache.reset(StorageCache::createImpl(
            new storage_impl::StorageImpl(m_dir.filePath(QStringLiteral("cached/calyte_server_database_v9.db")), nullptr),
            nullptr));
        m_direct = sideOf(m_storage.get());
        m_cached = sideOf(m_storageCache.get());
    }

    static Side sideOf(Storage* storage)
    {
        return Side{storage->userDao(), storage->roomDao(), storage->userToRoomRelationDao(), storage->attachmentDao(),
                    storage->textMessageDao()};
    }

    // Runs the write on both sides; both must fail or both succeed.
    void apply(const QString& what, const std::function<void(Side&)>& write)
    {
        const bool directFailed = fails([&] { write(m_direct); });
        const bool cachedFailed = fails([&] { write(m_cached); });
        ASSERT_EQ(directFailed, cachedFailed) << qPrintable(what);
    }

    static bool fails(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const DataLayerException&) {
            return true;
        }
        return false;
    }

    // Every read, as text, on one side.
    QStringList readAll(Side& side)
    {
        QStringList reads;
        reads << namesOf(side.users->selectAllUsers()) << namesOf(side.users->selectUsersByAdminRole(true));
        for (const QString& name : kUserNames)
            reads << QString::number(side.users->findUserByUserName(name).userId());
        reads << roomsOf(side.rooms->selectAllRooms());
        reads << keysOf(side.relations->selectAllUserToRoomRelations())
              << keysOf(side.relations->selectUserToRoomRelationsByRoomIds({1, 3}));
        for (qint64 id = 1; id <= kUsers + 1; ++id) {
            reads << side.users->findUserByUserId(id).userName()
                  << keysOf(side.relations->selectUserToRoomRelationsByUserId(id))
                  << idsOf(FlatSet<qint64>(side.relations->userIdsByMutualRooms(id)))
                  << describe(side.messages->unreadTextMessagesSummaryByUserId(id));
        }
        for (qint64 roomId = 1; roomId <= kRooms + 1; ++roomId) {
            reads << side.rooms->findRoomByRoomId(roomId).roomName()
                  << keysOf(side.relations->selectUserToRoomRelationsByRoomId(roomId))
                  << QString::number(side.relations->findUserToRoomRelationByUserIdAndRoomId(2, roomId).isNull())
                  << chartOf(side.messages->discussionChartByRoomId(roomId))
                  << describe(pairsOf(side.attachments->attachmentIdToLastModifiedMap(roomId)))
                  << describe(pairsOf(side.attachments->attachmentIdToLastModifiedMap(roomId, EntityIdRange(3, 9))))
                  << side.attachments->attachmentSummaryChecksum(roomId, 1).toHex()
                  << side.attachments->attachmentSummaryChecksum(roomId, 3).toHex();
        }
        for (const IssueFilter& filter :
             {IssueFilter(), IssueFilter({}, {1, 2}, {}, {}, {}, {}, false),
              IssueFilter({1, 2}, {}, {}, {}, {IssueStatus::ToDo}, {}, true)})
            reads << describe(side.messages->issueChart(filter));
        // The messages as the script left them, and one id that has none.
        FlatSet<qint64> messageIds = m_storage->textMessageDao()->selectAllTextMessageIds();
        messageIds.insert(messageIds.isEmpty() ? 1 : messageIds.toList().last() + 1);
        for (qint64 id : messageIds)
            reads << side.messages->findTextMessageByTextMessageId(id).toString();
        reads << side.messages->selectTextMessagesByTextMessageIds(messageIds).toString();
        for (qint64 roomId = 1; roomId <= kRooms + 1; ++roomId) {
            reads << describe(pairsOf(side.messages->textMessageIdToLastModifiedMap(roomId)))
                  << describe(pairsOf(side.messages->textMessageIdToLastModifiedMap(roomId, EntityIdRange(5, 30))))
                  << side.messages->textMessageSummaryChecksum(roomId, 2).toHex()
                  << side.messages->textMessageSummaryChecksum(roomId, 7).toHex()
                  << idsOf(side.messages->selectUserIdsWhoCreatedTextMessagesInRoom(roomId));
        }
        FlatSet<qint64> allAttachmentIds;
        for (qint64 id = 1; id <= m_nextAttachmentId; ++id) {
            reads << attachmentsOf(side.attachments->selectAttachmentsByTextMessageId(id))
                  << attachmentsOf(AttachmentSet({side.attachments->findAttachmentByAttachmentId(id)}));
            allAttachmentIds.insert(id);
        }
        reads << attachmentsOf(side.attachments->selectAttachmentsByAttachmentIds(allAttachmentIds));
        return reads;
    }

    static QString describe(const QList<QPair<qint64, qint64>>& pairs)
    {
        QStringList texts;
        for (const auto& pair : pairs)
            texts << QStringLiteral("%1:%2").arg(pair.first).arg(pair.second);
        return texts.join(QLatin1Char(' '));
    }
    static QString describe(const IssueChart& chart) { return storage_test::describe(chart); }
    static QString describe(const UnreadTextMessagesSummary& summary) { return storage_test::describe(summary); }

    static constexpr qint64 kUsers = 5;
    static constexpr qint64 kRooms = 4;

    std::unique_ptr<StorageCache> m_storageCache;
    Side m_direct;
    Side m_cached;
    qint64 m_nextAttachmentId = 0;
};

}  // namespace

TEST_F(DifferentialTest, ScriptedWritesReadTheSameThroughTheCachesAndStraightFromTheDaos)
{
    std::mt19937 random(26);
    auto pick = [&](qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(random); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    const QList<TextMessageType> types{TextMessageType::Regular, TextMessageType::Issue, TextMessageType::Meeting};
    const QList<IssueStatus> statuses{IssueStatus::Backlog, IssueStatus::ToDo, IssueStatus::Done};

    // What the script needs to choose sensible writes; the database stays the judge of the rest.
    struct Message
    {
        qint64 roomId;
        qint64 parentId;
    };
    QMap<qint64, Message> messages;
    qint64 nextMessageId = 0;
    auto childrenOf = [&](qint64 id) {
        int n = 0;
        for (const Message& m : messages)
            n += m.parentId == id ? 1 : 0;
        return n;
    };
    auto topLevelIn = [&](qint64 roomId, qint64 except) {
        QList<qint64> ids;
        for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
            if (it->roomId == roomId && it->parentId == 0 && it.key() != except)
                ids << it.key();
        }
        return ids;
    };
    auto anyMessage = [&]() { return messages.isEmpty() ? 1 : messages.keys().at(pick(0, messages.size() - 1)); };
    auto properties = [&](qint64 authorId) {
        TextMessageProperties p;
        p.setIssueStatus(statuses.at(pick(0, 2)));
        if (chance(50))
            p.textMessageReadTimestamps().insert(authorId, 5);
        if (chance(30))
            p.textMessageReadTimestamps().insert(pick(1, kUsers), 6);
        return p;
    };

    test_support::LogCapture log;  // the DAOs report their loads
    // A world to start from, written through both sides as well.
    for (qint64 id = 1; id < kUsers; ++id)
        apply(QStringLiteral("first users"), [&](Side& s) { s.users->insertOrReplaceUser(user(id, QStringLiteral("u%1").arg(id))); });
    for (qint64 id = 1; id < kRooms; ++id)
        apply(QStringLiteral("first rooms"), [&](Side& s) { s.rooms->insertOrReplaceRoom(storage_test::room(id, QStringLiteral("r"))); });
    const int kSteps = 400;
    for (int step = 0; step < kSteps; ++step) {
        QString what;
        switch (pick(0, 15)) {
        case 0: {
            const qint64 id = pick(1, kUsers);
            const QString name = chance(50) ? QStringLiteral("u%1").arg(id) : kUserNames.at(pick(0, kUserNames.size() - 1));
            const bool isAdmin = chance(30);
            what = QStringLiteral("user %1 as %2").arg(id).arg(name);
            apply(what, [&](Side& s) { s.users->insertOrReplaceUser(user(id, name, isAdmin)); });
            break;
        }
        case 1: {
            const qint64 id = pick(1, kUsers + 1);
            what = QStringLiteral("delete user %1").arg(id);
            apply(what, [&](Side& s) { s.users->deleteUserByUserId(id); });
            break;
        }
        case 2: {
            const qint64 id = pick(1, kRooms);
            const QString name = QStringLiteral("room %1.%2").arg(id).arg(step);
            what = QStringLiteral("room %1").arg(id);
            apply(what, [&](Side& s) { s.rooms->insertOrReplaceRoom(storage_test::room(id, name)); });
            break;
        }
        case 3: {
            const qint64 id = pick(1, kRooms + 1);
            what = QStringLiteral("delete room %1").arg(id);
            apply(what, [&](Side& s) { s.rooms->deleteRoomByRoomId(id); });
            break;
        }
        case 4:
        case 5: {
            const qint64 userId = pick(1, kUsers);
            const qint64 roomId = pick(1, kRooms);
            const bool isModerator = chance(20);
            what = QStringLiteral("join %1 to %2").arg(userId).arg(roomId);
            apply(what, [&](Side& s) {
                s.relations->insertOrReplaceUserToRoomRelation(relation(userId, roomId, isModerator));
                s.messages->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, 77);
            });
            break;
        }
        case 6: {
            const qint64 userId = pick(1, kUsers);
            const qint64 roomId = pick(1, kRooms);
            what = QStringLiteral("%1 leaves %2").arg(userId).arg(roomId);
            apply(what, [&](Side& s) { s.relations->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId); });
            break;
        }
        case 7:
        case 8: {
            const qint64 id = ++nextMessageId;
            const qint64 authorId = pick(1, kUsers);
            const qint64 roomId = pick(1, kRooms);
            const QList<qint64> parents = topLevelIn(roomId, 0);
            const qint64 parentId = !parents.isEmpty() && chance(40) ? parents.at(pick(0, parents.size() - 1)) : 0;
            const TextMessage m(id, authorId, roomId, parentId, types.at(pick(0, 2)), TextMarkupType::TextPlain,
                                QStringLiteral("m%1").arg(id), properties(authorId), 1000 + id, 1000 + id);
            what = QStringLiteral("message %1 in %2 under %3").arg(id).arg(roomId).arg(parentId);
            bool stored = false;
            apply(what, [&](Side& s) {
                s.messages->insertTextMessage(m);
                stored = true;
            });
            if (stored)
                messages.insert(id, {roomId, parentId});
            else
                --nextMessageId;
            break;
        }
        case 9: {
            // Edits, retyping, moving a thread-less message to another room, or a comment to another
            // thread of its room.
            const qint64 id = anyMessage();
            if (!messages.contains(id))
                break;
            const TextMessage stored = m_storage->textMessageDao()->findTextMessageByTextMessageId(id);
            Message placed = messages.value(id);
            if (placed.parentId == 0 && childrenOf(id) == 0 && chance(50)) {
                placed.roomId = pick(1, kRooms);
            } else if (placed.parentId != 0) {
                const QList<qint64> parents = topLevelIn(placed.roomId, id);
                placed.parentId = parents.at(pick(0, parents.size() - 1));
            }
            TextMessageProperties p = stored.properties();
            p.setIssueStatus(statuses.at(pick(0, 2)));
            if (chance(30))
                p.textMessageReadTimestamps().insert(pick(1, kUsers), 8);
            const TextMessage m(id, stored.userId(), placed.roomId, placed.parentId, types.at(pick(0, 2)),
                                TextMarkupType::TextPlain, stored.text() + QLatin1Char('+'), p,
                                stored.createdUtcMillis(), 5000 + step);
            what = QStringLiteral("update %1 into %2 under %3").arg(id).arg(placed.roomId).arg(placed.parentId);
            bool updated = false;
            apply(what, [&](Side& s) {
                s.messages->updateTextMessage(m);
                updated = true;
            });
            if (updated)
                messages.insert(id, placed);
            break;
        }
        case 10: {
            const qint64 id = anyMessage();
            if (chance(10) && messages.contains(id)) {
                const qint64 roomId = messages.value(id).roomId;
                what = QStringLiteral("delete messages %1 to %2 of room %3").arg(id).arg(id + 2).arg(roomId);
                bool deleted = false;
                apply(what, [&](Side& s) {
                    s.messages->deleteTextMessagesByRoomIdAndTextMessageIdRange(roomId, EntityIdRange(id, id + 2));
                    deleted = true;
                });
                if (deleted)
                    messages.removeIf([&](const auto& it) {
                        return m_storage->textMessageDao()->findTextMessageByTextMessageId(it.key()).isNull();
                    });
                break;
            }
            if (childrenOf(id) > 0)
                break;
            what = QStringLiteral("delete message %1").arg(id);
            bool deleted = false;
            apply(what, [&](Side& s) {
                s.messages->deleteTextMessageByTextMessageId(id);
                deleted = true;
            });
            if (deleted)
                messages.remove(id);
            break;
        }
        case 11: {
            const qint64 userId = pick(1, kUsers);
            const FlatSet<qint64> ids{anyMessage(), anyMessage(), nextMessageId + 1};
            what = QStringLiteral("%1 reads %2").arg(userId).arg(idsOf(ids));
            apply(what, [&](Side& s) { s.messages->setTextMessageReadTimestampsByTextMessageIds(ids, userId, 77); });
            break;
        }
        case 12: {
            const qint64 userId = pick(1, kUsers);
            const qint64 roomId = pick(1, kRooms);
            what = QStringLiteral("%1 reads room %2").arg(userId).arg(roomId);
            apply(what, [&](Side& s) { s.messages->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, 77); });
            break;
        }
        case 13: {
            const qint64 messageId = anyMessage();
            const qint64 id = ++m_nextAttachmentId;
            const Attachment a = attachment(id, messageId, messages.value(messageId).roomId, 100 + step);
            what = QStringLiteral("attachment %1 to %2").arg(id).arg(messageId);
            apply(what, [&](Side& s) { s.attachments->insertAttachment(a); });
            break;
        }
        case 14: {
            const qint64 id = pick(1, m_nextAttachmentId + 1);
            const qint64 messageId = anyMessage();
            const Attachment a = attachment(id, messageId, messages.value(messageId).roomId, 200 + step);
            what = QStringLiteral("attachment %1 moves to %2").arg(id).arg(messageId);
            apply(what, [&](Side& s) { s.attachments->updateAttachment(a); });
            break;
        }
        case 15: {
            const qint64 id = pick(1, m_nextAttachmentId + 1);
            if (chance(20)) {
                const qint64 messageId = anyMessage();
                what = QStringLiteral("delete attachments of %1").arg(messageId);
                apply(what, [&](Side& s) { s.attachments->deleteAttachmentsByTextMessageId(messageId); });
            } else {
                what = QStringLiteral("delete attachment %1").arg(id);
                apply(what, [&](Side& s) { s.attachments->deleteAttachmentByAttachmentId(id); });
            }
            break;
        }
        }
        if (HasFatalFailure())
            return;
        const QStringList direct = readAll(m_direct);
        const QStringList cached = readAll(m_cached);
        ASSERT_EQ(direct.size(), cached.size());
        for (qsizetype i = 0; i < direct.size(); ++i)
            ASSERT_EQ(direct.at(i), cached.at(i)) << "read " << i << " after step " << step << ": " << qPrintable(what);
    }
    // The script reached every kind of state it aims at.
    EXPECT_GT(messages.size(), 20);
    EXPECT_GT(m_storage->attachmentDao()->attachmentCount(), 3);
    EXPECT_FALSE(m_storage->userToRoomRelationDao()->selectAllUserToRoomRelations().isEmpty());
}
