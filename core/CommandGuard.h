#pragma once

#include <QString>

#include <exception>
#include <utility>

// Every command that reaches the database runs through here: a failure shows
// its description (error icon, gSysTitle) and the program goes on. Whatever
// the command changed inside a transaction has been rolled back by then.
namespace CommandGuard {

// The description of a failure as the operator sees it; a database another
// workstation holds gets the start-up's busy message.
QString Describe(const std::exception &e);
// Shows the failure's description with the error icon and gSysTitle.
void ShowFailure(const std::exception &e);

} // namespace CommandGuard

// Runs the command; returns whether it ran through, so the caller can stop.
template <class Command> bool RunCommand(Command &&command)
{
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const std::exception &e) {
        CommandGuard::ShowFailure(e);
        return false;
    }
}
