/*
 * Answers text-message queries from seven sub-caches where one fits and from the DAO otherwise. A
 * single insert, update or delete goes to the DAO and is then handed to each sub-cache in turn, an
 * update together with the old version. Bulk deletions empty all the sub-caches, while read marks
 * touch only the message copies and the unread summaries. A write made on the DAO directly is not
 * seen here, so it has to be followed by clear(). Three of the sub-caches can be saved to bytes
 * and restored.
 */
#include "TextMessageCache.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace storage_cache_impl {

TextMessageCache::TextMessageCache(TextMessageDao* dao, StorageCache* storageCache)
    : m_dao(dao)
    , m_textMessageHash(dao)
    , m_textMessageIdToLastModifiedCache(dao)
    , m_unreadTextMessagesSummaryCache(dao, storageCache)
    , m_textMessageSummaryChecksumCache(&m_textMessageIdToLastModifiedCache)
    , m_userIdsByRoomIdCache(dao)
    , m_discussionChartCache(dao)
    , m_issueChartCache(dao, storageCache)
{
}

// Members are destroyed in reverse order of declaration, so the checksum cache goes before the id
// map it points to. Keep the map declared first.
TextMessageCache::~TextMessageCache() = default;

long long TextMessageCache::nextTextMessageId()
{
    return m_dao->nextTextMessageId();
}

void TextMessageCache::insertTextMessage(const TextMessage& textMessage)
{
    // Asks the DAO and not m_textMessageHash, so the check is made against the stored rows. A
    // duplicate id is logged and dropped; the caller gets no error back.
    if (!m_dao->findTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        qCritical() << "TextMessage already exists in database.";
        return;
    }
    m_dao->insertTextMessage(textMessage);
    if (m_dao->findTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        qCritical() << "Could not insert TextMessage into database";
        return;
    }
    m_textMessageHash.onTextMessageInserted(textMessage);
    m_unreadTextMessagesSummaryCache.onTextMessageInserted(textMessage);
    // The id map is updated ahead of the checksum cache, which is built on it and would otherwise
    // face a map that still lacks the message.
    m_textMessageIdToLastModifiedCache.onInserted(textMessage);
    m_textMessageSummaryChecksumCache.onInserted(textMessage);
    m_userIdsByRoomIdCache.onTextMessageInserted(textMessage);
    m_discussionChartCache.onTextMessageInserted(textMessage);
    m_issueChartCache.onTextMessageInserted(textMessage);
}

void TextMessageCache::updateTextMessage(const TextMessage& textMessage)
{
    // Must be read before the write, which replaces the row: the handlers need the old version to
    // take the message out of its former room's chart or to see that it was an issue.
    const TextMessage oldMessage = m_dao->findTextMessageByTextMessageId(textMessage.textMessageId());
    if (oldMessage.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->updateTextMessage(textMessage);
    // The row existed before the update too, so finding it proves nothing; the whole message has
    // to equal the one written.
    if (m_dao->findTextMessageByTextMessageId(textMessage.textMessageId()) != textMessage) {
        qCritical() << "Could not update TextMessage in database.";
        // The row holds whatever the DAO wrote; nothing held from before may be served now.
        clear();
        return;
    }
    // New version first, old version second. Both have the same type, so swapped arguments would
    // compile and, in the discussion charts, remove the new version and add the old one.
    m_textMessageHash.onTextMessageUpdated(textMessage, oldMessage);
    m_unreadTextMessagesSummaryCache.onTextMessageUpdated(textMessage, oldMessage);
    m_textMessageIdToLastModifiedCache.onUpdated(textMessage, oldMessage);
    m_textMessageSummaryChecksumCache.onUpdated(textMessage, oldMessage);
    m_userIdsByRoomIdCache.onTextMessageUpdated(textMessage, oldMessage);
    m_discussionChartCache.onTextMessageUpdated(textMessage, oldMessage);
    m_issueChartCache.onTextMessageUpdated(textMessage, oldMessage);
}

void TextMessageCache::deleteTextMessageByTextMessageId(long long textMessageId)
{
    // Read while the row still exists, because the handlers need the room and type of the message
    // and not only its id. An unknown id ends the call before the DAO is asked to delete.
    const TextMessage found = findTextMessageByTextMessageId(textMessageId);
    if (found.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->deleteTextMessageByTextMessageId(textMessageId);
    m_textMessageHash.onTextMessageDeleted(found);
    m_unreadTextMessagesSummaryCache.onTextMessageDeleted(found);
    m_textMessageIdToLastModifiedCache.onDeleted(found);
    m_textMessageSummaryChecksumCache.onDeleted(found);
    m_userIdsByRoomIdCache.onTextMessageDeleted(found);
    m_discussionChartCache.onTextMessageDeleted(found);
    m_issueChartCache.onTextMessageDeleted(found);
}

void TextMessageCache::deleteTextMessagesByUserId(long long userId)
{
    // The messages that will go are not known here, so no handler can be called for them. Clearing
    // comes before the deletion so that no old entries are left if the DAO throws partway.
    clear();
    m_dao->deleteTextMessagesByUserId(userId);
}

void TextMessageCache::deleteTextMessagesByRoomId(long long roomId)
{
    clear();
    m_dao->deleteTextMessagesByRoomId(roomId);
}

void TextMessageCache::deleteTextMessagesByRoomIdAndTextMessageIdRange(long long roomId, const EntityIdRange& range)
{
    // Messages outside the range and in other rooms lose their cached copies as well; they are
    // read again on request.
    clear();
    m_dao->deleteTextMessagesByRoomIdAndTextMessageIdRange(roomId, range);
}

TextMessage TextMessageCache::findTextMessageByTextMessageId(long long textMessageId)
{
    return m_textMessageHash.findTextMessageByTextMessageId(textMessageId);
}

TextMessage TextMessageCache::lastTextMessageByUserIdAndRoomId(long long userId, long long roomId)
{
    // No sub-cache holds this answer, so each call asks the DAO and no write has to invalidate it.
    return m_dao->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageCache::lastTopLevelTextMessageInRoom(long long roomId)
{
    return m_dao->lastTopLevelTextMessageInRoom(roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<long long>& roomIds,
                                                                                const TextMessageType& type)
{
    return m_dao->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, type);
}

IssueChart TextMessageCache::issueChart(const IssueFilter& filter)
{
    return m_issueChartCache.issueChart(filter);
}

FlatSet<long long> TextMessageCache::selectAllTextMessageIds()
{
    return m_dao->selectAllTextMessageIds();
}

FlatSet<long long> TextMessageCache::selectTextMessageIdsByUserId(long long userId)
{
    return m_dao->selectTextMessageIdsByUserId(userId);
}

FlatSet<long long> TextMessageCache::selectTextMessageIdsByUserIdAndRoomId(long long userId, long long roomId)
{
    return m_dao->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByTextMessageIds(const FlatSet<long long>& ids)
{
    return m_textMessageHash.selectTextMessagesByTextMessageIds(ids);
}

EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(long long roomId, const EntityIdRange& range)
{
    return m_textMessageIdToLastModifiedCache.map(roomId, range);
}

EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(long long roomId)
{
    return m_textMessageIdToLastModifiedCache.map(roomId);
}

QByteArray TextMessageCache::textMessageSummaryChecksum(long long roomId, int pageSize)
{
    return m_textMessageSummaryChecksumCache.summaryChecksum(roomId, qint64(pageSize));
}

TextMessageSet TextMessageCache::selectLatestTextMessagesInRoom(long long roomId, long long afterTextMessageId,
                                                                int limit)
{
    return m_dao->selectLatestTextMessagesInRoom(roomId, afterTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectPreviousTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                                  long long textMessageId, int limit)
{
    return m_dao->selectPreviousTextMessagesInRoom(roomId, parentTextMessageId, textMessageId, limit);
}

TextMessageSet TextMessageCache::selectNextTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                              long long textMessageId, int limit)
{
    return m_dao->selectNextTextMessagesInRoom(roomId, parentTextMessageId, textMessageId, limit);
}

UnreadTextMessagesSummary TextMessageCache::unreadTextMessagesSummaryByUserId(long long userId)
{
    return m_unreadTextMessagesSummaryCache.unreadTextMessagesSummaryByUserId(userId);
}

void TextMessageCache::setTextMessageReadTimestampsByTextMessageIds(const FlatSet<long long>& ids, long long userId,
                                                                    long long readUtcMillis)
{
    m_dao->setTextMessageReadTimestampsByTextMessageIds(ids, userId, readUtcMillis);
    // Read marks change only the read times inside the properties: the maps, checksums, authors
    // and charts stay right, the cached copies of the messages do not.
    m_textMessageHash.clear();
    // The reader's id goes along because the same messages may still be unread for others: user 3
    // marking messages 11 and 12 says nothing about user 4.
    m_unreadTextMessagesSummaryCache.removeAllTextMessageIds(userId, ids);
}

FlatSet<long long> TextMessageCache::setReadTimestampsForUnreadTextMessagesInRoom(long long roomId, long long userId,
                                                                                  long long readUtcMillis)
{
    const FlatSet<long long> marked = m_dao->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, readUtcMillis);
    m_textMessageHash.clear();
    // The room's ids are dropped for this user as a group, as nothing in it is unread for the user
    // after the DAO call; the returned set is for the caller only.
    m_unreadTextMessagesSummaryCache.removeTextMessageIdsByUserIdAndRoomId(userId, roomId);
    return marked;
}

FlatSet<long long> TextMessageCache::selectUserIdsWhoCreatedTextMessagesInRoom(long long roomId)
{
    return m_userIdsByRoomIdCache.userIdsByRoomId(roomId);
}

DiscussionChart TextMessageCache::discussionChartByRoomId(long long roomId)
{
    return m_discussionChartCache.discussionChartByRoomId(roomId);
}

long long TextMessageCache::textMessageCount()
{
    return m_dao->textMessageCount();
}

EntityIdRange TextMessageCache::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long roomId,
                                                                                      const TimeRange& range)
{
    return m_dao->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(roomId, range);
}

// Drops memory only; the DAO is not touched, and later requests fill the sub-caches again. Bulk
// deletions and a failed update rely on this reaching every sub-cache, so a new one has to be
// added here as well as to the insert, update and delete methods.
void TextMessageCache::clear()
{
    m_textMessageHash.clear();
    m_textMessageIdToLastModifiedCache.clear();
    m_unreadTextMessagesSummaryCache.clear();
    m_textMessageSummaryChecksumCache.clear();
    m_userIdsByRoomIdCache.clear();
    m_discussionChartCache.clear();
    m_issueChartCache.clear();
}

QString TextMessageCache::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_textMessageHash.size()"), QString::number(m_textMessageHash.size()));
    helper.append(QStringLiteral("m_textMessageIdToLastModifiedCache.size()"),
                  QString::number(m_textMessageIdToLastModifiedCache.size()));
    helper.append(QStringLiteral("m_unreadTextMessagesSummaryCache.size()"),
                  QString::number(m_unreadTextMessagesSummaryCache.size()));
    helper.append(QStringLiteral("m_textMessageSummaryChecksumCache.size()"),
                  QString::number(m_textMessageSummaryChecksumCache.size()));
    helper.append(QStringLiteral("m_userIdsByRoomIdCache.size()"), QString::number(m_userIdsByRoomIdCache.size()));
    helper.append(QStringLiteral("m_discussionChartCache.size()"), QString::number(m_discussionChartCache.size()));
    helper.append(QStringLiteral("m_issueChartCache.size()"), QString::number(m_issueChartCache.size()));
    return helper.toString();
}

QByteArray TextMessageCache::toByteArray() const
{
    // The parts carry no tag, so their order is the format and must match fromByteArray(). Each is
    // wrapped in its own ByteArray because the discussion charts have no count and end only where
    // their bytes do.
    ArgList args;
    args.appendByteArray(m_unreadTextMessagesSummaryCache.toByteArray());
    args.appendByteArray(m_discussionChartCache.toByteArray());
    args.appendByteArray(m_textMessageSummaryChecksumCache.toByteArray());
    return args.data();
}

bool TextMessageCache::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    if (!m_unreadTextMessagesSummaryCache.fromByteArray(reader.nextByteArray()))
        return false;
    if (!m_discussionChartCache.fromByteArray(reader.nextByteArray()))
        return false;
    if (!m_textMessageSummaryChecksumCache.fromByteArray(reader.nextByteArray()))
        return false;
    // Checked after the parts because a part may accept what a failed read returns: the discussion
    // chart cache takes zero bytes as zero charts. Without this check a cut-off snapshot could
    // pass as loaded.
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    return true;
}

}  // namespace storage_cache_impl
