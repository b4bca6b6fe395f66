#pragma once

#include "Version.h"

// The four-part version fixed when the program is built.
Version calyteServerVersion();
