#pragma once

#include "CommandLineArgs.h"

class Engine;

// Runs the one-shot account commands of the command line once the engine exists. A failed
// command is logged and stops nothing.
class CommandLineArgsHandler
{
public:
    explicit CommandLineArgsHandler(const CommandLineArgs& args);

    void executeCommands(Engine* engine) const;
    // True when the account was written.
    bool executeCreateAdminCommand(Engine* engine) const;
    bool executeUpdateUserPasswordCommand(Engine* engine) const;

private:
    const CommandLineArgs m_args;
};
