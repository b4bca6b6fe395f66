/*
 * Needs both headers on its include path and returns 14.
 */
#include "Lower.h"
#include "Hidden.h"

int upperValue()
{
    return lowerValue() + hiddenValue();
}
