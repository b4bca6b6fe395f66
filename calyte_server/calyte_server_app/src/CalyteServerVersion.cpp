/*
 * Assembles the version from four macros that the build must define.
 */
#include "CalyteServerVersion.h"

Version calyteServerVersion()
{
    return Version(CALYTE_VERSION_MAJOR, CALYTE_VERSION_MINOR, CALYTE_VERSION_PATCH, CALYTE_VERSION_BUILD);
}
