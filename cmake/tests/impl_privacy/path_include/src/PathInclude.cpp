/*
 * Reaches Hidden.h by its impl/ path and returns 14.
 */
#include "Lower.h"
#include "impl/Hidden.h"

int pathValue()
{
    return lowerValue() + hiddenValue();
}
