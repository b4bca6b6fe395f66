/*
 * Ranks users by how early a search phrase occurs in a name. The phrase is trimmed, each user gets
 * a distance, those without a hit are dropped, and the rest are sorted before the cut to maxCount,
 * so the cut loses the farthest matches.
 */
#include "UserSearchFilter.h"

#include <algorithm>
#include <vector>

namespace {

// Sorting moves these small pairs and not whole User records; userIndex points into the input
// list.
struct SearchDistanceData
{
    qint64 userIndex;
    qint32 distance;
};

}  // namespace

QList<User> UserSearchFilter::filteredAndSortedBySearchPhrase(const QList<User>& users,
                                                              const QString& searchPhrase, int maxCount)
{
    if (maxCount < 1)
        return {};
    const QString phrase = searchPhrase.trimmed();
    if (phrase.isEmpty())
        return {};

    std::vector<SearchDistanceData> matches;
    for (qsizetype i = 0; i < users.size(); ++i) {
        const int d = distance(users.at(i), phrase);
        if (d != -1)
            matches.push_back({i, d});
    }
    std::sort(matches.begin(), matches.end(),
              [](const SearchDistanceData& a, const SearchDistanceData& b) { return a.distance < b.distance; });

    const qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(matches.size()), maxCount);
    QList<User> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(users.at(matches[static_cast<size_t>(i)].userIndex));
    return result;
}

// For the phrase "ann", the user name "joanna" gives 2 even if the display name "Ann Lee" would
// give 0.
int UserSearchFilter::distance(const User& user, const QString& phrase)
{
    const qsizetype inUserName = user.userName().indexOf(phrase, 0, Qt::CaseInsensitive);
    if (inUserName != -1)
        return static_cast<int>(inUserName);
    return static_cast<int>(user.displayName().indexOf(phrase, 0, Qt::CaseInsensitive));
}
