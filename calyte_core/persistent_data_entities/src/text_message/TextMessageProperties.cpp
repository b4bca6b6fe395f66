/*
 * Writes the properties as a map of numbered keys and reads them back member by member. Reading
 * starts from a default object, so a blob that ArgMap rejects returns the defaults at once. Scalar
 * members pass the value from kDefaults to the getter; composite ones pass an empty array or list
 * and leave the rest to their own fromByteArray or constructor. The read times can also be fetched
 * alone, by the same key.
 */
#include "TextMessageProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Keys of the stored blob.
enum Key : qint16 {
    // These numbers are part of the stored form, so changing or reusing one would make existing
    // blobs be read wrongly.
    PriorityKey = 1,
    LastEditedUtcMillisKey = 2,
    ReadTimestampsKey = 3,
    IssueTypeKey = 4,
    IssueStatusKey = 5,
    IssueAssigneesKey = 6,
    DateTimeDurationKey = 7,
    RepliedToTextMessageIdKey = 8,
    ReactionsKey = 9,
};

// Takes its values from the member initializers in the header, so a default changed there also
// changes what fromByteArray passes to the getters.
const TextMessageProperties kDefaults;

}  // namespace

QByteArray TextMessageProperties::toByteArray() const
{
    // All nine members are written, even those at their default, so a stored blob keeps its values
    // if a default changes later.
    ArgMap map;
    map.insertInt8(PriorityKey, static_cast<qint8>(m_priority.value()));
    map.insertInt64(LastEditedUtcMillisKey, m_lastEditedUtcMillis);
    map.insertByteArray(ReadTimestampsKey, m_textMessageReadTimestamps.toByteArray());
    map.insertInt8(IssueTypeKey, static_cast<qint8>(m_issueType.value()));
    map.insertInt8(IssueStatusKey, static_cast<qint8>(m_issueStatus.value()));
    map.insertInt64List(IssueAssigneesKey, m_issueAssignees.toList());
    // A null duration gives an empty array here, which DateTimeDuration::fromByteArray turns back
    // into null.
    map.insertByteArray(DateTimeDurationKey, m_dateTimeDuration.toByteArray());
    map.insertInt64(RepliedToTextMessageIdKey, m_repliedToTextMessageId);
    map.insertByteArray(ReactionsKey, m_textMessageUserReactions.toByteArray());
    return map.toByteArray();
}

TextMessageProperties TextMessageProperties::fromByteArray(const QByteArray& blob)
{
    TextMessageProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(blob, &map))
        return result;

    // Two defaults apply in turn: the getter is given the default priority, then fromInt maps a
    // number outside the list to Normal. A stored 9 gives Normal, while a stored 0 is a real
    // value, Blocker.
    result.m_priority = TextMessagePriority::fromInt(
        map.getInt8(PriorityKey, static_cast<qint8>(kDefaults.m_priority.value())));
    result.m_lastEditedUtcMillis = map.getInt64(LastEditedUtcMillisKey, kDefaults.m_lastEditedUtcMillis);
    result.m_textMessageReadTimestamps =
        TextMessageReadTimestamps::fromByteArray(map.getByteArray(ReadTimestampsKey, QByteArray()));
    result.m_issueType =
        IssueType::fromInt(map.getInt8(IssueTypeKey, static_cast<qint8>(kDefaults.m_issueType.value())));
    result.m_issueStatus =
        IssueStatus::fromInt(map.getInt8(IssueStatusKey, static_cast<qint8>(kDefaults.m_issueStatus.value())));
    result.m_issueAssignees = FlatSet<qint64>(map.getInt64List(IssueAssigneesKey, QList<qint64>()));
    result.m_dateTimeDuration = DateTimeDuration::fromByteArray(map.getByteArray(DateTimeDurationKey, QByteArray()));
    result.m_repliedToTextMessageId =
        map.getInt64(RepliedToTextMessageIdKey, kDefaults.m_repliedToTextMessageId);
    result.m_textMessageUserReactions =
        TextMessageUserReactions::fromByteArray(map.getByteArray(ReactionsKey, QByteArray()));
    return result;
}

// Gives the same read times as fromByteArray would, without decoding the other eight members.
TextMessageReadTimestamps TextMessageProperties::extractTextMessageReadTimestamps(const QByteArray& blob)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(blob, &map))
        return TextMessageReadTimestamps();
    return TextMessageReadTimestamps::fromByteArray(map.getByteArray(ReadTimestampsKey, QByteArray()));
}

QString TextMessageProperties::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)), QString());
    helper.append(QStringLiteral("m_priority.name()"), m_priority.name());
    helper.append(QStringLiteral("m_lastEditedUtcMillis"), QString::number(m_lastEditedUtcMillis));
    helper.append(QStringLiteral("m_textMessageReadTimestamps.toString()"), m_textMessageReadTimestamps.toString());
    helper.append(QStringLiteral("m_issueType.name()"), m_issueType.name());
    helper.append(QStringLiteral("m_issueStatus.name()"), m_issueStatus.name());
    helper.append(QStringLiteral("m_issueAssignees"), m_issueAssignees);
    helper.append(QStringLiteral("m_dateTimeDuration.toDebugString()"), m_dateTimeDuration.toDebugString());
    helper.append(QStringLiteral("m_repliedToTextMessageId"), QString::number(m_repliedToTextMessageId));
    return helper.toString();
}

// Read times and reactions count too, so properties that agree in everything else differ once one
// of them records another reader.
bool TextMessageProperties::operator==(const TextMessageProperties& other) const
{
    return m_priority == other.m_priority && m_lastEditedUtcMillis == other.m_lastEditedUtcMillis
        && m_textMessageReadTimestamps == other.m_textMessageReadTimestamps && m_issueType == other.m_issueType
        && m_issueStatus == other.m_issueStatus && m_issueAssignees == other.m_issueAssignees
        && m_dateTimeDuration == other.m_dateTimeDuration
        && m_repliedToTextMessageId == other.m_repliedToTextMessageId
        && m_textMessageUserReactions == other.m_textMessageUserReactions;
}
