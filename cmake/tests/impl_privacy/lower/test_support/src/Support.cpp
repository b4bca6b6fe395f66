/*
 * Adds the value from each header: 7 + 7 = 14.
 */
#include "Hidden.h"
#include "Lower.h"

int supportValue()
{
    return lowerValue() + hiddenValue();
}
