#pragma once

#include <QString>

namespace logger_tests {

// The application-data folder the tests run with: a temporary directory set as XDG_DATA_HOME
// before anything asks for standard paths, so no test writes into the user's own folders.
QString dataHome();

// The signature rule of log lines, written independently of the logger: cut before the last
// "(", drop " __thiscall" and a leading "void ", keep the last two "::" parts.
QString expectedShortName(const char* signature);

}  // namespace logger_tests
