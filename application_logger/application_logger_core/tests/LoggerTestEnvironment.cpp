/*
 * Prepares the process for the logger tests and computes an expected value apart from the logger.
 * A load-time initializer points XDG_DATA_HOME at a temporary directory, and dataHome returns the
 * same directory so that tests can build expected paths under it.
 */
#include "LoggerTestEnvironment.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

namespace logger_tests {

namespace {

QTemporaryDir& dataHomeDir()
{
    // A function-local static is built on first use, so the load-time initializer below finds it
    // ready.
    static QTemporaryDir dir;
    return dir;
}

// Runs at load time, before the test main creates the application object.
const bool dataHomeSet = [] {
    return ::setenv("XDG_DATA_HOME", dataHomeDir().path().toLocal8Bit().constData(), 1) == 0;
}();

}  // namespace

QString dataHome()
{
    return dataHomeDir().path();
}

QString expectedShortName(const char* signature)
{
    std::string s(signature);
    const auto paren = s.rfind('(');
    if (paren != std::string::npos)
        s.erase(paren);
    const auto thiscall = s.find(" __thiscall ");
    // Erasing eleven characters leaves the blank after the keyword in place.
    if (thiscall != std::string::npos)
        s.erase(thiscall, 11);
    if (s.rfind("void ", 0) == 0)
        s.erase(0, 5);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const auto sep = s.find("::", start);
        const std::string part = s.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (!part.empty())
            parts.push_back(part);
        if (sep == std::string::npos)
            break;
        start = sep + 2;
    }
    if (parts.empty())
        return QString();
    if (parts.size() == 1)
        return QString::fromStdString(parts[0]);
    // For example, "void probe::Probe::emitIt()" gives "Probe::emitIt".
    return QString::fromStdString(parts[parts.size() - 2] + "::" + parts.back());
}

}  // namespace logger_tests
