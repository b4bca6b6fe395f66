/*
 * Draws from the system generator, for whole byte arrays and for single weighted decisions.
 */
#include "RandomUtil.h"

#include <QRandomGenerator>
#include <cstring>
#include <vector>

QByteArray RandomUtil::randomByteArray(int count)
{
    if (count <= 0)
        return QByteArray();
    // Rounded up to whole 32-bit words: 5 bytes need (5 + 3) / 4 = 2 words.
    std::vector<quint32> words((static_cast<size_t>(count) + 3) / 4);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    QByteArray bytes(count, Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), static_cast<size_t>(count));
    return bytes;
}

bool RandomUtil::randomDecision(double probability)
{
    if (!(probability > 0.0))  // also NaN
        return false;
    if (probability >= 1.0)
        return true;
    // The top 53 bits, which a double holds exactly, scaled to 0 up to but excluding 1.
    const double r = static_cast<double>(QRandomGenerator::system()->generate64() >> 11) * 0x1p-53;
    return probability > r;
}
