/*
 * Exits with 0 when the values behind both headers agree.
 */
#include "Hidden.h"
#include "Lower.h"

int main()
{
    return lowerValue() == hiddenValue() ? 0 : 1;
}
