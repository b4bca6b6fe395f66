#pragma once

#include <QRandomGenerator64>
#include <QStringList>
#include <optional>

namespace initial_data_filler_impl {

// The random choices of the test-data fill. They all draw from one generator of the fill, seeded
// by the system unless the configuration fixes the seed.
class Util
{
public:
    Util() = delete;

    // A new list of the same texts in random order; the given list is left as it is.
    static QStringList shuffled(const QStringList& list);

    // No seed: a seed from the system's generator.
    static void seedRandomGenerator(const std::optional<qint64>& seed);
    static QRandomGenerator64& randomGenerator();
    // Uniform in [0, 1), from 53 random bits.
    static double randomDouble();
    // Uniform in [0, bound); 0 when bound is 0 or less.
    static qint64 randomBounded(qint64 bound);
    // Uniform among the whole numbers from low to high, both included; low when high is lower.
    static qint64 randomBetween(qint64 low, qint64 high);
    // True when the probability exceeds randomDouble().
    static bool randomDecision(double probability);
};

}  // namespace initial_data_filler_impl
