/*
 * Converts the maps, relations, pages and the chart used in message bodies to bytes and back.
 * Presence and id-to-id maps are packed as fixed-size little-endian entries; the rest are ArgList
 * values, with lists and nested objects held as byte array arguments. Readers decode into locals
 * and assign the output only on success. Log gates and limiters affect what is logged, not what is
 * returned.
 */
#include "NetworkMessageUtil.h"

#include "DecodingLog.h"
#include "LogRateLimiter.h"

#include <QDebug>
#include <QtEndian>
#include <limits>
#include <utility>

namespace client_server_protocol_impl {

namespace {

// An 8-byte user id followed by one status byte.
constexpr int kPresenceEntrySize = 9;
// Two 8-byte integers, the key and then the value.
constexpr int kIdToIdEntrySize = 16;

// Gives false for bytes that are no argument list; the gate only decides whether that is logged.
bool parseArgs(const QByteArray& bytes, ArgList* args)
{
    if (ArgList::fromByteArray(bytes, args))
        return true;
    if (client_server_protocol::DecodingLog::allowsUnparsableBody())
        qCritical() << "Cannot create args";
    return false;
}

void logWrongArgs(const ArgList& args)
{
    if (client_server_protocol::DecodingLog::allowsWrongArgs())
        qCritical() << "Wrong args:" << args.toString();
}

// A list of ByteArray elements, each read by readOne, which logs its own refusal.
template <typename List, typename ReadOne>
bool listFromByteArray(const QByteArray& bytes, List* out, ReadOne readOne)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    // Elements gather in a local list, so a refusal halfway through leaves *out unchanged.
    List list;
    for (qint64 i = 0; i < args.size(); ++i) {
        QByteArray element;
        // One bad element refuses the whole list. The outer arguments are then logged in addition
        // to what readOne logged for the element.
        if (!args.getByteArray(i, &element) || !readOne(element, &list)) {
            logWrongArgs(args);
            return false;
        }
    }
    *out = std::move(list);
    return true;
}

}  // namespace

// --- presence

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, PresenceStatus>& presenceStatuses)
{
    QByteArray bytes;
    bytes.reserve(presenceStatuses.size() * kPresenceEntrySize);
    for (auto it = presenceStatuses.cbegin(); it != presenceStatuses.cend(); ++it) {
        char entry[kPresenceEntrySize];
        qToLittleEndian<qint64>(it.key(), entry);
        // The status is narrowed to one signed byte, which the reader passes back through
        // PresenceStatus::fromInt.
        entry[8] = char(qint8(it.value().value()));
        bytes.append(entry, kPresenceEntrySize);
    }
    return bytes;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QMap<qint64, PresenceStatus>* presenceStatuses)
{
    QMap<qint64, PresenceStatus> map;
    const char* data = bytes.constData();
    // Only whole entries are read and the result is true for any length: 20 bytes give two
    // entries, and the last 2 bytes are ignored.
    for (qsizetype offset = 0; offset + kPresenceEntrySize <= bytes.size(); offset += kPresenceEntrySize) {
        const qint64 userId = qFromLittleEndian<qint64>(data + offset);
        // A repeated user id keeps the status of its last entry, because insert replaces the
        // value.
        map.insert(userId, PresenceStatus::fromInt(qint8(data[offset + 8])));
    }
    *presenceStatuses = std::move(map);
    return true;
}

// --- id to bytes

ArgList NetworkMessageUtil::toArgs(const QMap<qint64, QByteArray>& idToBytes)
{
    ArgList args;
    // QMap iterates in ascending key order, so equal maps produce the same argument sequence.
    for (auto it = idToBytes.cbegin(); it != idToBytes.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args;
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, QByteArray>& idToBytes)
{
    return toArgs(idToBytes).data();
}

bool NetworkMessageUtil::fromArgs(const ArgList& args, QMap<qint64, QByteArray>* idToBytes)
{
    QMap<qint64, QByteArray> map;
    // Pair i sits at arguments 2i and 2i + 1: with four arguments, the ids are at 0 and 2 and
    // their values at 1 and 3.
    for (qint64 i = 0; 2 * i < args.size(); ++i) {
        qint64 id = 0;
        QByteArray value;
        if (!args.getInt64(2 * i, &id) || !args.getByteArray(2 * i + 1, &value)) {
            logWrongArgs(args);
            return false;
        }
        // The last of repeated ids wins here, unlike in the id-to-id map below, where the first
        // one does.
        map.insert(id, value);
    }
    *idToBytes = std::move(map);
    return true;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QMap<qint64, QByteArray>* idToBytes)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    // An odd count means an id without its value, so it is refused before any pair is read.
    if (args.size() % 2 != 0) {
        logWrongArgs(args);
        return false;
    }
    return fromArgs(args, idToBytes);
}

// --- id to id

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, qint64>& idToLastModified)
{
    // Sized exactly and left uninitialized; the loop fills 16 bytes per map entry, so three
    // entries write all 48 bytes.
    QByteArray bytes(idToLastModified.size() * kIdToIdEntrySize, Qt::Uninitialized);
    char* data = bytes.data();
    for (auto it = idToLastModified.cbegin(); it != idToLastModified.cend(); ++it) {
        qToLittleEndian<qint64>(it.key(), data);
        qToLittleEndian<qint64>(it.value(), data + 8);
        data += kIdToIdEntrySize;
    }
    return bytes;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* idToLastModified)
{
    // A partial entry refuses the whole input: 40 bytes would be two and a half entries. Empty
    // bytes pass and give an empty map.
    if (bytes.size() % kIdToIdEntrySize != 0) {
        // Being static, the limiter is shared by all calls of this function, so a run of bad maps
        // is limited as a whole.
        static LogRateLimiter limiter(QStringLiteral("Id maps of a wrong length"));
        if (limiter.allow())
            qCritical() << "Invalid byteArray.length():" << bytes.size();
        return false;
    }
    QMap<qint64, qint64> map;
    // The writer's ascending order read from the back makes every new key the smallest so far,
    // which the hint at the front inserts without a tree search. Walking backwards also lets the
    // first of repeated keys overwrite the later ones.
    qint64 smallestKey = std::numeric_limits<qint64>::max();
    const char* data = bytes.constData();
    // For 48 bytes the offsets are 32, 16 and 0. The offset must be signed: it ends at -16, and
    // for empty input it starts there, so the loop body is skipped.
    for (qsizetype offset = bytes.size() - kIdToIdEntrySize; offset >= 0; offset -= kIdToIdEntrySize) {
        const qint64 key = qFromLittleEndian<qint64>(data + offset);
        const qint64 value = qFromLittleEndian<qint64>(data + offset + 8);
        // The hint is right only for a key below all those inserted so far. With keys 1, 5, 9 the
        // loop meets 9, 5, 1 and takes this branch each time; a repeated or unordered key goes
        // through the normal insert, which replaces an existing value.
        if (key < smallestKey) {
            map.insert(map.cbegin(), key, value);
            smallestKey = key;
        } else {
            map.insert(key, value);
        }
    }
    *idToLastModified = std::move(map);
    return true;
}

// --- relations

QByteArray NetworkMessageUtil::toByteArray(const UserToRoomRelation& relation)
{
    ArgList args;
    args.appendInt64(relation.userId());
    args.appendInt64(relation.roomId());
    // The properties are nested as one byte array, so their own format can change without moving
    // the arguments around them.
    args.appendByteArray(relation.properties().toByteArray());
    return args.data();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, UserToRoomRelation* relation)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    qint64 userId = 0;
    qint64 roomId = 0;
    QByteArray properties;
    // Arguments are fetched by position, matching the writer's order. The count is not compared,
    // so arguments after the third are not looked at.
    if (!args.getInt64(0, &userId) || !args.getInt64(1, &roomId) || !args.getByteArray(2, &properties)) {
        logWrongArgs(args);
        return false;
    }
    *relation = UserToRoomRelation(userId, roomId, UserToRoomRelationProperties::fromByteArray(properties));
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const QList<UserToRoomRelation>& relations)
{
    ArgList args;
    // Each relation is wrapped as one byte array argument, the shape listFromByteArray takes apart
    // again.
    for (const UserToRoomRelation& relation : relations)
        args.appendByteArray(toByteArray(relation));
    return args.data();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QList<UserToRoomRelation>* relations)
{
    return listFromByteArray(bytes, relations, [](const QByteArray& element, QList<UserToRoomRelation>* list) {
        UserToRoomRelation relation;
        // The relation joins the list only once it is fully decoded; returning false makes
        // listFromByteArray give up the whole list.
        if (!fromByteArray(element, &relation))
            return false;
        list->append(relation);
        return true;
    });
}

// --- pages

QByteArray NetworkMessageUtil::toByteArray(const EntityPage& page)
{
    ArgList args;
    args.appendInt64(page.firstId());
    args.appendInt64(page.lastId());
    args.appendByteArray(page.checksum());
    return args.data();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, EntityPage* page)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    qint64 firstId = 0;
    qint64 lastId = 0;
    QByteArray checksum;
    // As with relations, the first three positions are required, and both ids are taken as sent,
    // without checking that firstId is not above lastId.
    if (!args.getInt64(0, &firstId) || !args.getInt64(1, &lastId) || !args.getByteArray(2, &checksum)) {
        logWrongArgs(args);
        return false;
    }
    *page = EntityPage(firstId, lastId, checksum);
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPageList& pages)
{
    ArgList args;
    for (const EntityPage& page : pages)
        args.appendByteArray(toByteArray(page));
    return args.data();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, EntityPageList* pages)
{
    return listFromByteArray(bytes, pages, [](const QByteArray& element, EntityPageList* list) {
        // The values are placeholders; the page is appended only after the reader has replaced it.
        EntityPage page(0, 0, QByteArray());
        if (!fromByteArray(element, &page))
            return false;
        list->append(page);
        return true;
    });
}

// --- chart

QByteArray NetworkMessageUtil::toByteArray(const UsersToRoomsChart& chart)
{
    ArgList args;
    args.appendInt64(chart.targetUserId());
    // The chart nests three encoded parts behind the user id: two id-to-id maps in their 16-byte
    // form and the list of relations. Users come before rooms, and since both maps have the same
    // form, swapping them would still decode.
    args.appendByteArray(toByteArray(chart.userIdToLastModifiedPairs()));
    args.appendByteArray(toByteArray(chart.roomIdToLastModifiedPairs()));
    args.appendByteArray(toByteArray(chart.userToRoomRelations().list()));
    return args.data();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, UsersToRoomsChart* chart)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    qint64 targetUserId = 0;
    QByteArray userPairs;
    QByteArray roomPairs;
    QByteArray relationList;
    if (!args.getInt64(0, &targetUserId) || !args.getByteArray(1, &userPairs) || !args.getByteArray(2, &roomPairs)
        || !args.getByteArray(3, &relationList)) {
        logWrongArgs(args);
        return false;
    }
    EntityIdToLastModifiedMap userIdToLastModified;
    EntityIdToLastModifiedMap roomIdToLastModified;
    QList<UserToRoomRelation> relations;
    // The outer arguments being present says nothing about their content, so each part is decoded
    // in turn. The first refusal stops the rest, and the chart is assigned only when all three
    // have succeeded.
    if (!fromByteArray(userPairs, &userIdToLastModified) || !fromByteArray(roomPairs, &roomIdToLastModified)
        || !fromByteArray(relationList, &relations)) {
        logWrongArgs(args);
        return false;
    }
    *chart = UsersToRoomsChart(targetUserId, userIdToLastModified, roomIdToLastModified,
                               UserToRoomRelationSet(relations));
    return true;
}

}  // namespace client_server_protocol_impl
