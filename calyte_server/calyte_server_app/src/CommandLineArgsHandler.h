#pragma once

#include "CommandLineArgs.h"

class Engine;

// Runs the one-shot account commands of the command line once the engine exists. A command
// that cannot be carried out is logged at critical level with its reason; the start then ends.
class CommandLineArgsHandler
{
public:
    explicit CommandLineArgsHandler(const CommandLineArgs& args);

    // False when a command could not be carried out; the commands after it are not run.
    bool executeCommands(Engine* engine) const;
    // True when the account was written, or an active administrator of that name already has
    // exactly that password (a service may keep the command on its command line).
    bool executeCreateAdminCommand(Engine* engine) const;
    bool executeUpdateUserPasswordCommand(Engine* engine) const;

private:
    const CommandLineArgs m_args;
};
