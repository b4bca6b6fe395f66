/*
 * Creates, changes, deletes and looks up chat messages through the storage's DAOs and signals
 * changes with engineEvent. Creates and updates check message id, author and room first, and log a
 * refusal. A message whose keys or parent changed is not updated in place: it is deleted with its
 * comments and attachments, then created anew. Deletion recurses through the room's discussion
 * chart, with m_textMessageIdsBeingDeleted guarding against loops. Many lookups go straight to the
 * DAO, others add the chart or the user's rooms. Messages marked as read are also scheduled for
 * reporting to the server.
 */
#include "TextMessageEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"

#include <QDateTime>
#include <QDebug>
#include <QScopeGuard>
#include <algorithm>

namespace engine_impl {

namespace {

qint64 currentUtcMillis()
{
    // Counts from the start of 1970 in UTC, so the value does not depend on the machine's time
    // zone.
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

TextMessageEngineImpl::TextMessageEngineImpl(Storage* storage, Engine* engine)
    : TextMessageEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    return m_storage->textMessageDao()->nextTextMessageId();
}

qint64 TextMessageEngineImpl::createTextMessage(qint64 userId,
                                                qint64 roomId,
                                                qint64 parentTextMessageId,
                                                const TextMessageType& textMessageType,
                                                const TextMarkupType& textMarkupType,
                                                const QString& text,
                                                const TextMessageProperties& properties)
{
    // Taken once, so that the edit time, the author's read time and the two times of the message
    // itself are exactly equal.
    const qint64 now = currentUtcMillis();
    TextMessageProperties newProperties = properties;
    newProperties.setLastEditedUtcMillis(now);
    // The author has read the new message.
    newProperties.textMessageReadTimestamps().clear();
    // The list was emptied just before, so the author's entry is the only one, whatever read times
    // the caller's properties carried.
    newProperties.textMessageReadTimestamps().insert(userId, now);
    const qint64 textMessageId = nextTextMessageId();
    const TextMessage textMessage(textMessageId, userId, roomId, parentTextMessageId, textMessageType, textMarkupType,
                                  text, newProperties, now, now);
    // -1 is the id of the create response's error form: the used-up id would report success.
    return createAndAnnounceTextMessage(textMessage) ? textMessageId : -1;
}

// Takes a complete message, with its id and times unchanged, where the other overload draws the id
// and sets the times itself. The result is dropped, so a refusal shows only in the log.
void TextMessageEngineImpl::createTextMessage(const TextMessage& textMessage)
{
    createAndAnnounceTextMessage(textMessage);
}

bool TextMessageEngineImpl::createAndAnnounceTextMessage(const TextMessage& textMessage)
{
    if (!doCreateTextMessage(textMessage)) {
        qDebug() << "doCreateTextMessage failed";
        return false;
    }
    // Reached only after the insert. The second argument is true for a single create and false for
    // the batch in createOrUpdateTextMessages().
    emit engineEvent(TextMessagesCreatedEngineEvent(TextMessageSet(textMessage), true));
    return true;
}

// Inserts without signalling, so that callers can choose between one event per message and one for
// a batch. False means that nothing was inserted.
bool TextMessageEngineImpl::doCreateTextMessage(const TextMessage& textMessage)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    // An existing id is refused rather than overwritten; a caller that wants to replace a message
    // has to delete the old one first.
    if (!dao->findTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        qCritical() << EngineError::msgTextMessageAlreadyExistsWithTextMessageId(textMessage.textMessageId());
        return false;
    }
    if (!authorAndRoomExist(textMessage))
        return false;
    dao->insertTextMessage(textMessage);
    return true;
}

bool TextMessageEngineImpl::authorAndRoomExist(const TextMessage& textMessage) const
{
    // The author is checked before the room, so when both are missing only the author is logged.
    if (m_storage->userDao()->findUserByUserId(textMessage.userId()).isNull()) {
        qCritical() << EngineError::msgUserNotFoundByUserId(textMessage.userId());
        return false;
    }
    if (m_storage->roomDao()->findRoomByRoomId(textMessage.roomId()).isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(textMessage.roomId());
        return false;
    }
    return true;
}

// Returns true when the message was stored. The caller may use oldTextMessage only then, as most
// refusals leave it untouched. The update event is left to the caller, but the replacing branch
// does emit deletion events.
bool TextMessageEngineImpl::doUpdateTextMessage(const TextMessage& textMessage, TextMessage* oldTextMessage)
{
    // Read before anything is written: it decides between update and replacement and later serves
    // as the old state in the event.
    const TextMessage stored = m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessage.textMessageId());
    if (stored.isNull()) {
        qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(textMessage.textMessageId());
        return false;
    }
    if (!TextMessage::isEqualByDatabaseKeysAndParent(textMessage, stored)) {
        qWarning() << "TextMessage database keys or parent changed";
        // Checked first: a refused replacement must not cost the stored message its comments
        // and attachments.
        if (!authorAndRoomExist(textMessage))
            return false;
        // Must come before the create, which refuses an id that is still stored. It takes the
        // comments and attachments along and signals the deletions.
        deleteTextMessageByTextMessageId(stored.textMessageId());
        *oldTextMessage = stored;
        return doCreateTextMessage(textMessage);
    }
    if (!authorAndRoomExist(textMessage))
        return false;
    // Keys and parent are unchanged here, so the row can be rewritten in place and its comments
    // and attachments stay.
    m_storage->textMessageDao()->updateTextMessage(textMessage);
    *oldTextMessage = stored;
    return true;
}

void TextMessageEngineImpl::updateTextMessage(const TextMessage& textMessage)
{
    // Filled by doUpdateTextMessage(). After a replacement, listeners get the deletion events
    // first and then this update event with the old and the new message.
    TextMessage oldTextMessage;
    if (doUpdateTextMessage(textMessage, &oldTextMessage))
        emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(textMessage), TextMessageSet(oldTextMessage)));
}

void TextMessageEngineImpl::createOrUpdateTextMessages(const TextMessageSet& textMessages)
{
    // Collected over the loop so that a batch gives at most one created and one updated event. The
    // lists updated and old grow in step, with the same position meaning the same message.
    QList<TextMessage> created;
    QList<TextMessage> updated;
    QList<TextMessage> old;
    for (const TextMessage& textMessage : textMessages) {
        // Looked up inside the loop because earlier turns can change the answer. If stored message
        // 10 has comment 11 and the batch changes the parent or keys of 10 and then lists 11,
        // deleting 10 removes 11 too, so 11 is found null on its turn and is created again.
        const TextMessage stored = findTextMessageByTextMessageId(textMessage.textMessageId());
        if (stored.isNull()) {
            if (doCreateTextMessage(textMessage))
                created.append(textMessage);
        } else if (!TextMessage::isEqualByDatabaseKeysAndParent(textMessage, stored)) {
            // Checked before the deletion, so that a message with an unknown author or room does
            // not cost the stored one.
            if (!authorAndRoomExist(textMessage))
                continue;
            // A replacement counts as deleted and created here, while updateTextMessage() reports
            // it as an update. The deletion events go out at once, ahead of the batch events
            // below.
            deleteTextMessageByTextMessageId(stored.textMessageId());
            if (doCreateTextMessage(textMessage))
                created.append(textMessage);
        } else {
            TextMessage oldTextMessage;
            // Only the in-place branch of doUpdateTextMessage() is reached from here, since
            // changed keys or parents were handled above.
            if (doUpdateTextMessage(textMessage, &oldTextMessage)) {
                updated.append(textMessage);
                old.append(oldTextMessage);
            }
        }
    }
    // Sent after the whole loop, so listeners see the batch as stored. An empty list sends
    // nothing.
    if (!created.isEmpty())
        emit engineEvent(TextMessagesCreatedEngineEvent(TextMessageSet(created), false));
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(updated), TextMessageSet(old)));
}

// Deletes a message depth first: comments, then attachments, then the row itself. Comments
// therefore signal their deletion before the message they belong to.
void TextMessageEngineImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    // This copy outlives the row: it supplies the room for the chart and is the content of the
    // deletion event.
    const TextMessage textMessage = dao->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId);
        return;
    }
    // Stops endless recursion. If 1 is the parent of 2 and 2 the parent of 1, deleting 1 marks it
    // and goes on to 2, which marks itself and comes back to 1; that call ends here, then the row
    // of 2 is deleted and after it the row of 1.
    if (m_textMessageIdsBeingDeleted.contains(textMessageId)) {
        qCritical() << "TextMessage is already being deleted, its parent chain loops:" << textMessageId;
        return;
    }
    // Must be set before the recursion below, or a loop would not be noticed. The guard after it
    // removes the mark on every way out of the function.
    m_textMessageIdsBeingDeleted.insert(textMessageId);
    // Also when a storage failure breaks off the deletion.
    const auto unmark = qScopeGuard([this, textMessageId] { m_textMessageIdsBeingDeleted.remove(textMessageId); });
    // Read again at each level of the recursion, for the whole room, so the cost grows with both
    // the room and the number of comments deleted.
    const DiscussionChart chart = dao->discussionChartByRoomId(textMessage.roomId());
    if (chart.hasChildren(textMessageId)) {
        for (qint64 commentId : chart.childrenTextMessageIds(textMessageId))
            deleteTextMessageByTextMessageId(commentId);
    }
    // Goes through the attachment engine rather than deleting rows in the DAO, so that engine
    // handles each attachment, and does so while the message row still exists.
    for (const Attachment& attachment : m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId))
        m_engine->attachmentEngine()->deleteAttachmentByAttachmentId(attachment.attachmentId());
    dao->deleteTextMessageByTextMessageId(textMessageId);
    emit engineEvent(TextMessageDeletedEngineEvent(textMessage));
}

void TextMessageEngineImpl::deleteTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    // A comment listed after its top-level message is gone by its turn and logged as not found.
    for (qint64 textMessageId : textMessageIds)
        deleteTextMessageByTextMessageId(textMessageId);
}

void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64 userId)
{
    // Comments by other users go too when they hang under a message of this user, since each
    // deletion takes the discussion with it.
    deleteTextMessagesByTextMessageIds(m_storage->textMessageDao()->selectTextMessageIdsByUserId(userId));
}

void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    // Only the ids are used; the last-modified times in the map play no part.
    deleteTextMessagesByTextMessageIds(m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId).entityIds());
}

void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range)
{
    // The range picks the starting messages only. With a range of 1 to 10, a comment 12 under
    // message 8 is deleted along with 8.
    deleteTextMessagesByTextMessageIds(
        m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId, range).entityIds());
}

TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64 textMessageId) const
{
    return m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
}

// Gives the message just before this one among all of the room's messages, comments included. The
// result is null for an unknown id or for the first message of the room.
TextMessage TextMessageEngineImpl::findPreviousTextMessageInRoom(qint64 textMessageId) const
{
    const TextMessage textMessage = findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return {};
    const EntityIdToLastModifiedMap map = textMessageIdToLastModifiedMap(textMessage.roomId());
    auto it = map.constFind(textMessageId);
    // Stepping back from the first entry would leave the map, so it must be ruled out before the
    // decrement. With ids 4, 7 and 9, asking for 7 gives 4, and asking for 4 gives a null message.
    if (it == map.constEnd() || it == map.constBegin())
        return {};
    --it;
    return findTextMessageByTextMessageId(it.key());
}

TextMessage TextMessageEngineImpl::lastTextMessageByRoomId(qint64 roomId) const
{
    // Asks for one message with 0 as the lower id. An empty result has to be caught below, because
    // last() on an empty list is not allowed.
    const TextMessageSet latest = m_storage->textMessageDao()->selectLatestTextMessagesInRoom(roomId, 0, 1);
    return latest.isEmpty() ? TextMessage() : latest.textMessages().last();
}

TextMessage TextMessageEngineImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) const
{
    return m_storage->textMessageDao()->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageEngineImpl::lastTopLevelTextMessageInRoom(qint64 roomId) const
{
    return m_storage->textMessageDao()->lastTopLevelTextMessageInRoom(roomId);
}

TextMessage TextMessageEngineImpl::lastTextMessageInMainThreadByUserIdAndRoomId(qint64 userId, qint64 roomId) const
{
    const QList<qint64> ids = m_storage->textMessageDao()->selectTextMessageIdsByUserIdAndRoomId(userId, roomId).toList();
    // Walks from the end and stops at the first message that is not a comment, so usually few
    // messages are loaded. If the user wrote only comments in the room, all are loaded and the
    // result is null.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && !textMessage.isComment())
            return textMessage;
    }
    return {};
}

TextMessage TextMessageEngineImpl::lastTextMessageInDiscussionByUserIdAndParentTextMessageId(
    qint64 userId, qint64 parentTextMessageId) const
{
    // Empty also when the parent is unknown or is itself a comment; both are logged. The search
    // then covers the parent message alone.
    QList<qint64> ids = discussionTextMessageIdsByTopLevelTextMessageId(parentTextMessageId).toList();
    // The top-level message belongs to the discussion, so it goes in front unless it is already
    // there. For parent 10 with comments 12 and 15 the list is 10, 12, 15, searched as 15, 12, 10;
    // the user's own opening message is found only if they wrote no comment.
    if (ids.isEmpty() || ids.first() != parentTextMessageId)
        ids.prepend(parentTextMessageId);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && textMessage.userId() == userId)
            return textMessage;
    }
    return {};
}

// Returns only messages in rooms the user is related to. The others are left out without a log
// entry, so the result may be smaller than the request.
TextMessageSet TextMessageEngineImpl::textMessagesByTextMessageIdsAndUserId(const FlatSet<qint64>& textMessageIds,
                                                                            qint64 userId) const
{
    const TextMessageSet found = m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(textMessageIds);
    // Fetched once before the loop, so the room check costs no further query per message.
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
    QList<TextMessage> visible;
    for (const TextMessage& textMessage : found) {
        if (roomIds.contains(textMessage.roomId()))
            visible.append(textMessage);
    }
    return TextMessageSet(visible);
}

TextMessageSet TextMessageEngineImpl::textMessagesByRoomIdsAndTextMessageType(
    const FlatSet<qint64>& roomIds, const TextMessageType& textMessageType) const
{
    return m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, textMessageType);
}

IssueChart TextMessageEngineImpl::issueChart(const IssueFilter& issueFilter) const
{
    return m_storage->textMessageDao()->issueChart(issueFilter);
}

QList<qint64> TextMessageEngineImpl::meetingTextMessageIdsByUserIdSortedByMeetingDateTime(qint64 userId) const
{
    // Limits the meetings to the user's rooms; a user without rooms gives an empty set of room ids
    // to the query.
    const FlatSet<qint64> roomIds = m_engine->roomEngine()->roomsByUserId(userId).roomIds();
    QList<TextMessage> meetings =
        m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, TextMessageType::Meeting)
            .textMessages();
    // Stable over the id-ordered input, so that equal starts always come out in ascending id order.
    std::stable_sort(meetings.begin(), meetings.end(), [](const TextMessage& a, const TextMessage& b) {
        // Compares start times only. Meetings 3, 5 and 8 starting at 900, 400 and 900 come out as
        // 5, 3, 8.
        return a.properties().dateTimeDuration().dateTimeUtcMillis() <
               b.properties().dateTimeDuration().dateTimeUtcMillis();
    });
    QList<qint64> ids;
    ids.reserve(meetings.size());
    for (const TextMessage& meeting : meetings)
        ids.append(meeting.textMessageId());
    return ids;
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId) const
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId,
                                                                                 const EntityIdRange& range) const
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId, range);
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64 roomId) const
{
    return m_storage->textMessageDao()->discussionChartByRoomId(roomId);
}

FlatSet<qint64> TextMessageEngineImpl::discussionTextMessageIdsByTopLevelTextMessageId(
    qint64 topLevelTextMessageId) const
{
    const TextMessage textMessage = findTextMessageByTextMessageId(topLevelTextMessageId);
    if (textMessage.isNull()) {
        qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(topLevelTextMessageId);
        return {};
    }
    // A comment is not accepted as a starting point: callers must pass the id of the top-level
    // message, and get an empty set otherwise.
    if (textMessage.isComment()) {
        qCritical() << EngineError::msgTopLevelTextMessageExpectedByTextMessageId(topLevelTextMessageId);
        return {};
    }
    return discussionChartByRoomId(textMessage.roomId()).childrenTextMessageIds(topLevelTextMessageId);
}

// Collects the authors of the comments, each once because the result is a set. The author of the
// top-level message is not added separately.
FlatSet<qint64> TextMessageEngineImpl::discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const
{
    FlatSet<qint64> userIds;
    for (qint64 commentId : discussionTextMessageIdsByTopLevelTextMessageId(topLevelTextMessageId)) {
        const TextMessage comment = findTextMessageByTextMessageId(commentId);
        // The ids come from the chart and the message from a second lookup, so a missing one is
        // logged and skipped while the others still count.
        if (comment.isNull()) {
            qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(commentId);
            continue;
        }
        userIds.insert(comment.userId());
    }
    return userIds;
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksum(qint64 roomId, int textMessagesPerPage) const
{
    return m_storage->textMessageDao()->textMessageSummaryChecksum(roomId, textMessagesPerPage);
}

TextMessageSet TextMessageEngineImpl::latestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId,
                                                               int count) const
{
    return m_storage->textMessageDao()->selectLatestTextMessagesInRoom(roomId, afterTextMessageId, count);
}

TextMessageSet TextMessageEngineImpl::previousTextMessagesInRoom(qint64 roomId,
                                                                 qint64 parentTextMessageId,
                                                                 qint64 beforeTextMessageId,
                                                                 int count) const
{
    return m_storage->textMessageDao()->selectPreviousTextMessagesInRoom(roomId, parentTextMessageId,
                                                                         beforeTextMessageId, count);
}

TextMessageSet TextMessageEngineImpl::nextTextMessagesInRoom(qint64 roomId,
                                                             qint64 parentTextMessageId,
                                                             qint64 afterTextMessageId,
                                                             int count) const
{
    return m_storage->textMessageDao()->selectNextTextMessagesInRoom(roomId, parentTextMessageId, afterTextMessageId,
                                                                     count);
}

// Takes read times reported for one reader. Entries are judged one by one: an unknown message or a
// room foreign to the reader is logged and skipped, and the rest are still stored.
void TextMessageEngineImpl::setTextMessageReadTimestamps(qint64 readerUserId,
                                                         const QMap<qint64, qint64>& readUtcMillisByTextMessageId)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(readerUserId);
    QList<TextMessage> updated;
    QList<TextMessage> old;
    for (auto it = readUtcMillisByTextMessageId.cbegin(); it != readUtcMillisByTextMessageId.cend(); ++it) {
        const TextMessage stored = dao->findTextMessageByTextMessageId(it.key());
        if (stored.isNull()) {
            qCritical() << EngineError::msgTextMessageNotFoundByTextMessageId(it.key());
            continue;
        }
        // Without this check a user could put a read time on messages of rooms they do not belong
        // to.
        if (!roomIds.contains(stored.roomId())) {
            qCritical() << "Cannot set read timestamp because the reader is not related to the room in which the "
                           "text message is located.";
            continue;
        }
        const qint64 now = currentUtcMillis();
        // Keeps the reported time between 0 and the present. With now at 1000, a report of -5
        // becomes 0, 700 stays 700 and 1500 becomes 1000.
        const qint64 readUtcMillis = std::clamp(it.value(), qint64(0), now);
        const QMap<qint64, qint64>& storedTimes =
            stored.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap();
        // A repeated report changes nothing: rewriting would bump the last-modified time and make
        // every member fetch the message again.
        const auto storedTime = storedTimes.constFind(readerUserId);
        if (storedTime != storedTimes.cend() && storedTime.value() == readUtcMillis)
            continue;
        // A copy is changed so that stored keeps the old state for the event.
        TextMessage textMessage = stored;
        textMessage.properties().textMessageReadTimestamps().insert(readerUserId, readUtcMillis);
        // Uses the current time, not the reported one, because this records when the message
        // changed here, which may be long after it was read.
        textMessage.setLastModifiedUtcMillis(now);
        dao->updateTextMessage(textMessage);
        updated.append(textMessage);
        old.append(stored);
    }
    // One event covers all changed messages; when all entries were skipped or repeated, none is
    // sent.
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(updated), TextMessageSet(old)));
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64 userId) const
{
    return m_storage->textMessageDao()->unreadTextMessagesSummaryByUserId(userId);
}

void TextMessageEngineImpl::markAsReadTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                                   qint64 userId)
{
    // One time for the stored read marks and for the report to the server, so the two agree.
    const qint64 now = currentUtcMillis();
    m_storage->textMessageDao()->setTextMessageReadTimestampsByTextMessageIds(textMessageIds, userId, now);
    m_engine->localDataItemEngine()->scheduleSendingTextMessagesReadTimestampsToServer(textMessageIds, now);
    // Carries the user id only, so listeners must look up which messages are affected. It is sent
    // even when the given set is empty.
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(userId));
}

void TextMessageEngineImpl::markAsReadAllUnreadTextMessagesInRoom(qint64 roomId, qint64 userId)
{
    const qint64 now = currentUtcMillis();
    const FlatSet<qint64> markedIds =
        m_storage->textMessageDao()->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, now);
    m_engine->localDataItemEngine()->scheduleSendingTextMessagesReadTimestampsToServer(markedIds, now);
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(userId));
}

FlatSet<qint64> TextMessageEngineImpl::userIdsWhoCreatedTextMessagesInRoom(qint64 roomId) const
{
    return m_storage->textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
}

qint64 TextMessageEngineImpl::textMessageCount() const
{
    return m_storage->textMessageDao()->textMessageCount();
}

}  // namespace engine_impl
