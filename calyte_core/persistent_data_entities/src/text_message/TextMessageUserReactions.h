#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One user's emoji reaction to a text message.
class TextMessageUserReaction
{
public:
    TextMessageUserReaction() = default;
    TextMessageUserReaction(const QString& reactionText, qint64 userId, qint64 reactionUtcMillis)
        : m_reactionText(reactionText)
        , m_userId(userId)
        , m_reactionUtcMillis(reactionUtcMillis)
    {
    }

    static const TextMessageUserReaction NullReaction;

    bool isNull() const { return m_reactionText.isNull() || m_userId < 0; }
    const QString& reactionText() const { return m_reactionText; }
    qint64 userId() const { return m_userId; }
    qint64 reactionUtcMillis() const { return m_reactionUtcMillis; }

    // All null reactions are equal, whatever their other fields.
    bool operator==(const TextMessageUserReaction& other) const;
    bool operator!=(const TextMessageUserReaction& other) const { return !(*this == other); }

private:
    QString m_reactionText;
    qint64 m_userId = -1;
    qint64 m_reactionUtcMillis = 0;
};

struct ReactionOrderComparator
{
    bool operator()(const TextMessageUserReaction& a, const TextMessageUserReaction& b) const
    {
        return a.reactionUtcMillis() < b.reactionUtcMillis();
    }
};

// The reactions that share one reaction text, earliest first.
class TextMessageUserReactionList : public QList<TextMessageUserReaction>
{
public:
    TextMessageUserReactionList() = default;
    // Drops the null reactions and sorts the others by time.
    explicit TextMessageUserReactionList(const QList<TextMessageUserReaction>& reactions);

    // The text of the first reaction; null for an empty group.
    QString reactionText() const;

    // Replaces the user's earlier reaction in this group and places the new one by its time,
    // after the reactions of the same time.
    void insertReaction(const TextMessageUserReaction& reaction);
};

// All reactions to one text message, grouped by reaction text. After adjust() no group is
// empty and the groups are ordered largest first.
class TextMessageUserReactions : public QList<TextMessageUserReactionList>
{
public:
    TextMessageUserReactions() = default;

    // Sets, changes or clears the user's reaction: the same text a second time clears it, an
    // empty text clears whatever the user had.
    void toggleUserReaction(qint64 userId, const QString& reactionText);
    bool removeUserReaction(qint64 userId);
    TextMessageUserReaction takeReactionBy(qint64 userId);
    void insertReaction(const TextMessageUserReaction& reaction);
    void adjust();

    QByteArray toByteArray() const;
    // A blob that does not read whole gives no reactions at all, after a critical log entry.
    static TextMessageUserReactions fromByteArray(const QByteArray& bytes);
};
