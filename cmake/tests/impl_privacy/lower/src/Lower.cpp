/*
 * Passes on the 7 from Hidden.h, which Lower.h does not expose.
 */
#include "Lower.h"

#include "Hidden.h"

int lowerValue()
{
    return hiddenValue();
}
