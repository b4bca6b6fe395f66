#pragma once

#include "DiskUseInfo.h"

#include <QString>
#include <functional>

namespace system_info_kit_impl {

class DiskUseScanner
{
public:
    // Samples the path: the volume of the folder holding it, and the file's size or the summed
    // size of the regular, visible files in the tree below a directory (hidden folders are not
    // entered, symbolic links not followed). A path that does not exist gives a null record.
    // shouldStop is asked before each file; when it says yes the scan gives up and returns
    // false with out untouched.
    static bool scan(const QString& path, const std::function<bool()>& shouldStop, DiskUseInfo* out);
};

}  // namespace system_info_kit_impl
