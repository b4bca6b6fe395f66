#pragma once

#include <QByteArray>

// Random values from the operating system's cryptographically secure source: the bytes become
// session ids, access tokens, passwords, verification codes and the server id.
class RandomUtil
{
public:
    // A count of 0 or less gives an empty array.
    static QByteArray randomByteArray(int count);
    // True with the given probability, clamped to 0..1; 0 never and 1 always gives true.
    static bool randomDecision(double probability);
};
