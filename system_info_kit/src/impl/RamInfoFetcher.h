#pragma once

#include "RamInfo.h"

namespace system_info_kit_impl {

class RamInfoFetcher
{
public:
    // Logs the failed query at critical level and gives a null record.
    static RamInfo fetch();
};

}  // namespace system_info_kit_impl
