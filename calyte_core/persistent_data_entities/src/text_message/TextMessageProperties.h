/*
 * Holds the additional data of a message in one value type. Scalars are read by value and replaced
 * by a setter. Read times, assignees and reactions also have a non-const accessor that returns a
 * reference to the member, so a caller can change them in place, as TextMessage::makeUnread does
 * with the read times. Reading a blob uses the member initializers as defaults, so they matter
 * beyond new objects.
 */
#pragma once

#include "DateTimeDuration.h"
#include "FlatSet.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMessagePriority.h"
#include "TextMessageReadTimestamps.h"
#include "TextMessageUserReactions.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Everything a text message carries beyond its core fields. Stored and sent as one blob; a
// blob that cannot be read gives the defaults, a faulty member gives that member's default.
class TextMessageProperties
{
public:
    TextMessageProperties() = default;

    QByteArray toByteArray() const;
    static TextMessageProperties fromByteArray(const QByteArray& blob);
    // Reads only the read times of a stored blob.
    static TextMessageReadTimestamps extractTextMessageReadTimestamps(const QByteArray& blob);

    QString toString() const;

    bool operator==(const TextMessageProperties& other) const;
    bool operator!=(const TextMessageProperties& other) const { return !(*this == other); }

    TextMessagePriority priority() const { return m_priority; }
    void setPriority(const TextMessagePriority& priority) { m_priority = priority; }

    // Separate from the last modified time of TextMessage: makeUnread sets that one and leaves
    // this one alone.
    qint64 lastEditedUtcMillis() const { return m_lastEditedUtcMillis; }
    void setLastEditedUtcMillis(qint64 lastEditedUtcMillis) { m_lastEditedUtcMillis = lastEditedUtcMillis; }

    const TextMessageReadTimestamps& textMessageReadTimestamps() const { return m_textMessageReadTimestamps; }
    // The reference points into this object and must not be used after the object is gone.
    TextMessageReadTimestamps& textMessageReadTimestamps() { return m_textMessageReadTimestamps; }
    void setTextMessageReadTimestamps(const TextMessageReadTimestamps& timestamps)
    {
        m_textMessageReadTimestamps = timestamps;
    }

    IssueType issueType() const { return m_issueType; }
    void setIssueType(const IssueType& issueType) { m_issueType = issueType; }

    IssueStatus issueStatus() const { return m_issueStatus; }
    void setIssueStatus(const IssueStatus& issueStatus) { m_issueStatus = issueStatus; }

    const FlatSet<qint64>& issueAssignees() const { return m_issueAssignees; }
    FlatSet<qint64>& issueAssignees() { return m_issueAssignees; }
    void setIssueAssignees(const FlatSet<qint64>& issueAssignees) { m_issueAssignees = issueAssignees; }

    const DateTimeDuration& dateTimeDuration() const { return m_dateTimeDuration; }
    // The duration has no non-const accessor, so a change replaces the whole value; passing a
    // default DateTimeDuration clears it.
    void setDateTimeDuration(const DateTimeDuration& dateTimeDuration) { m_dateTimeDuration = dateTimeDuration; }

    qint64 repliedToTextMessageId() const { return m_repliedToTextMessageId; }
    void setRepliedToTextMessageId(qint64 textMessageId) { m_repliedToTextMessageId = textMessageId; }

    const TextMessageUserReactions& textMessageUserReactions() const { return m_textMessageUserReactions; }
    TextMessageUserReactions& textMessageUserReactions() { return m_textMessageUserReactions; }
    void setTextMessageUserReactions(const TextMessageUserReactions& reactions)
    {
        m_textMessageUserReactions = reactions;
    }

private:
    TextMessagePriority m_priority = TextMessagePriority::Normal;
    qint64 m_lastEditedUtcMillis = 0;
    TextMessageReadTimestamps m_textMessageReadTimestamps;
    IssueType m_issueType = IssueType::Task;
    IssueStatus m_issueStatus = IssueStatus::Backlog;
    FlatSet<qint64> m_issueAssignees;
    DateTimeDuration m_dateTimeDuration;
    // The default is -1, not 0, and it is written to the blob like any other id.
    qint64 m_repliedToTextMessageId = -1;
    TextMessageUserReactions m_textMessageUserReactions;
};
