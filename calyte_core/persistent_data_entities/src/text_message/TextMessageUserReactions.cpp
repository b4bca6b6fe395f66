/*
 * Keeps the emoji reactions to a message as groups that share one text, and converts them to and
 * from bytes. A toggle takes the user's old reaction out of its group, inserts the new one where
 * it differs and then calls adjust(). The take and insert steps can leave an empty group or an
 * outdated group order, so adjust() has to follow them. Loading rebuilds each group through the
 * list constructor, which sorts it by time.
 */
#include "TextMessageUserReactions.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>

const TextMessageUserReaction TextMessageUserReaction::NullReaction;

bool TextMessageUserReaction::operator==(const TextMessageUserReaction& other) const
{
    const bool null = isNull();
    if (null || other.isNull())
        return null == other.isNull();
    return m_reactionText == other.m_reactionText && m_userId == other.m_userId
        && m_reactionUtcMillis == other.m_reactionUtcMillis;
}

TextMessageUserReactionList::TextMessageUserReactionList(const QList<TextMessageUserReaction>& reactions)
{
    reserve(reactions.size());
    for (const TextMessageUserReaction& reaction : reactions) {
        if (!reaction.isNull())
            append(reaction);
    }
    // The stable sort keeps reactions with the same time in the order they came in, so loading
    // does not shuffle them.
    std::stable_sort(begin(), end(), ReactionOrderComparator());
}

QString TextMessageUserReactionList::reactionText() const
{
    return isEmpty() ? QString() : first().reactionText();
}

void TextMessageUserReactionList::insertReaction(const TextMessageUserReaction& reaction)
{
    if (reaction.isNull())
        return;
    // The user's old entry is erased before the position is searched, because erasing shifts the
    // later elements and would make an earlier found position wrong.
    const auto same = std::find_if(begin(), end(), [&reaction](const TextMessageUserReaction& r) {
        return r.userId() == reaction.userId();
    });
    if (same != end())
        erase(same);
    const auto position = std::lower_bound(begin(), end(), reaction, ReactionOrderComparator());
    insert(position, reaction);
}

// If user 7 has "+1" and toggles "+1", the reaction is taken out and not put back, which clears
// it. If user 7 toggles "heart" instead, "+1" is taken out and "heart" goes in with the current
// time.
void TextMessageUserReactions::toggleUserReaction(qint64 userId, const QString& reactionText)
{
    // A reaction with a negative user id counts as null, so there is nothing to store for it.
    if (userId < 0)
        return;
    if (reactionText.isEmpty()) {
        if (removeUserReaction(userId))
            adjust();
        return;
    }
    // The old reaction must leave first: insertReaction() replaces a user's entry only inside the
    // group with the same text, so the user would otherwise stand in two groups.
    const TextMessageUserReaction taken = takeReactionBy(userId);
    if (taken.isNull() || taken.reactionText() != reactionText)
        insertReaction(TextMessageUserReaction(reactionText, userId, QDateTime::currentMSecsSinceEpoch()));
    adjust();
}

bool TextMessageUserReactions::removeUserReaction(qint64 userId)
{
    for (TextMessageUserReactionList& group : *this) {
        const auto it = std::find_if(group.begin(), group.end(), [userId](const TextMessageUserReaction& r) {
            return r.userId() == userId;
        });
        if (it != group.end()) {
            group.erase(it);
            // This may remove groups from the list being looped over, so the function must return
            // right after it.
            adjust();
            return true;
        }
    }
    return false;
}

// Gives back the removed reaction, or the null one if the user had none. It may leave an empty
// group behind, and the caller must then call adjust().
TextMessageUserReaction TextMessageUserReactions::takeReactionBy(qint64 userId)
{
    for (TextMessageUserReactionList& group : *this) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (group.at(i).userId() == userId)
                return group.takeAt(i);
        }
    }
    return TextMessageUserReaction::NullReaction;
}

void TextMessageUserReactions::insertReaction(const TextMessageUserReaction& reaction)
{
    if (reaction.isNull())
        return;
    for (TextMessageUserReactionList& group : *this) {
        if (group.reactionText() == reaction.reactionText()) {
            group.insertReaction(reaction);
            return;
        }
    }
    // The first reaction with this text opens a group at the end of the list, and only adjust()
    // moves groups to their place by size.
    TextMessageUserReactionList group;
    group.insertReaction(reaction);
    append(group);
}

void TextMessageUserReactions::adjust()
{
    // Groups of sizes 1, 3, 0 and 3 become 3, 3 and 1; the two equal groups keep their relative
    // order, so they do not swap places between calls.
    removeIf([](const TextMessageUserReactionList& group) { return group.isEmpty(); });
    std::stable_sort(begin(), end(), [](const TextMessageUserReactionList& a, const TextMessageUserReactionList& b) {
        return a.size() > b.size();
    });
}

QByteArray TextMessageUserReactions::toByteArray() const
{
    if (isEmpty())
        return QByteArray();
    ArgList args;
    args.appendInt32(static_cast<qint32>(size()));
    for (const TextMessageUserReactionList& group : *this) {
        // The text is written once per group, followed by the number of reactions and a pair of
        // user id and time for each.
        args.appendString(group.reactionText());
        args.appendInt32(static_cast<qint32>(group.size()));
        for (const TextMessageUserReaction& reaction : group) {
            args.appendInt64(reaction.userId());
            args.appendInt64(reaction.reactionUtcMillis());
        }
    }
    return args.data();
}

TextMessageUserReactions TextMessageUserReactions::fromByteArray(const QByteArray& bytes)
{
    TextMessageUserReactions result;
    if (bytes.isEmpty())
        return result;
    ArgReader reader(bytes);
    // The counts come from stored data: nothing is reserved by them, and every loop ends at
    // the first failed read, which comes soon after the items run out.
    const qint32 groupCount = reader.nextInt32();
    for (qint32 g = 0; g < groupCount && !reader.hasError(); ++g) {
        const QString reactionText = reader.nextString();
        const qint32 reactionCount = reader.nextInt32();
        QList<TextMessageUserReaction> reactions;
        for (qint32 r = 0; r < reactionCount && !reader.hasError(); ++r) {
            const qint64 userId = reader.nextInt64();
            const qint64 reactionUtcMillis = reader.nextInt64();
            if (!reader.hasError())
                reactions.append(TextMessageUserReaction(reactionText, userId, reactionUtcMillis));
        }
        if (!reader.hasError())
            result.append(TextMessageUserReactionList(reactions));
    }
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return TextMessageUserReactions();
    }
    // The groups keep their stored order here, as adjust() is not called after loading.
    return result;
}
