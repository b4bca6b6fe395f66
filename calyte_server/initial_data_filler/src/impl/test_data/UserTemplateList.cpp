/*
 * Builds templates from picture file names and shuffles them reproducibly for a given seed.
 */
#include "UserTemplateList.h"

#include "FileTreeIterator.h"

#include <QDateTime>
#include <random>

namespace initial_data_filler_impl {

void UserTemplateList::load(const QStringList& directories)
{
    clear();
    FileTreeIterator iterator(directories);
    // An entry with an empty file name marks the end of the iteration.
    for (QFileInfo entry = iterator.next(); !entry.fileName().isEmpty(); entry = iterator.next()) {
        if (!entry.isFile() || entry.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
            continue;
        // baseName() stops at the first dot, so "Red_Fox.v2.jpg" also gives "Red Fox".
        const QStringList parts = entry.baseName().split(QLatin1Char('_'));
        append(UserTemplate(parts.first().toLower(), parts.join(QLatin1Char(' ')), entry.absoluteFilePath()));
    }
}

void UserTemplateList::shuffle()
{
    shuffle(QDateTime::currentMSecsSinceEpoch());
}

void UserTemplateList::shuffle(qint64 seedValue)
{
    constexpr quint32 kModulus = 2147483647U;
    quint32 seed = quint32(quint64(seedValue) & 0xFFFFFFFFU) % kModulus;
    // A multiplicative generator would never leave the state 0; the seed value 2147483647, for
    // example, reduces to 0 and becomes 1.
    if (seed == 0)
        seed = 1;
    std::minstd_rand generator(seed);
    for (qsizetype i = 0; i + 1 < size(); ++i) {
        // Picks among the places from i to the end: with 4 elements and i = 1, offsets 0 to 2
        // reach places 1 to 3.
        std::uniform_int_distribution<qsizetype> distribution(0, size() - 1 - i);
        const qsizetype offset = distribution(generator);
        if (offset != 0)
            swapItemsAt(i, i + offset);
    }
}

}  // namespace initial_data_filler_impl
