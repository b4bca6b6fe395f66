/*
 * Derives the fill's random choices from one shared generator, so a fixed seed and the same order
 * of calls repeat the same choices.
 */
#include "Util.h"

namespace initial_data_filler_impl {

namespace {

QRandomGenerator64& generator()
{
    // Created at first use with a system seed; seedRandomGenerator() replaces its state.
    static QRandomGenerator64 randomGenerator(QRandomGenerator64::system()->generate());
    return randomGenerator;
}

}  // namespace

QStringList Util::shuffled(const QStringList& list)
{
    QStringList remaining = list;
    QStringList result;
    result.reserve(list.size());
    while (!remaining.isEmpty())
        result.append(remaining.takeAt(randomBounded(remaining.size())));
    return result;
}

void Util::seedRandomGenerator(const std::optional<qint64>& seed)
{
    const quint64 value = seed ? quint64(*seed) : QRandomGenerator64::global()->generate();
    // Both halves go in, so seeds that differ only in the upper 32 bits give different sequences.
    const quint32 words[2] = {quint32(value), quint32(value >> 32)};
    generator() = QRandomGenerator64(words);
}

QRandomGenerator64& Util::randomGenerator()
{
    return generator();
}

double Util::randomDouble()
{
    return double(generator().generate() >> 11) * 0x1.0p-53;
}

qint64 Util::randomBounded(qint64 bound)
{
    return bound > 0 ? qint64(generator().bounded(quint64(bound))) : 0;
}

qint64 Util::randomBetween(qint64 low, qint64 high)
{
    if (high <= low)
        return low;
    // Unsigned arithmetic avoids signed overflow for distant limits. From 3 to 5, bounded(3) gives
    // 0 to 2.
    return low + qint64(generator().bounded(quint64(high) - quint64(low) + 1));
}

bool Util::randomDecision(double probability)
{
    // As randomDouble() stays below 1, probability 1 always succeeds and 0 never does.
    return probability > randomDouble();
}

}  // namespace initial_data_filler_impl
