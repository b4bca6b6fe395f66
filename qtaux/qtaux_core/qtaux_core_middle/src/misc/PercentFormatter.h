#pragma once

#include <QString>

// A share of a whole as a percentage with two decimals: 33.33%.
class PercentFormatter
{
public:
    // A whole of 0 gives "00.00%".
    static QString format(double part, double whole);
};
