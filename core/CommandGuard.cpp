#include "core/CommandGuard.h"

#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "platform/ui/Desktop.h"

namespace CommandGuard {

QString Describe(const std::exception &e)
{
    // Another workstation holding the file is no fault to describe: the
    // operator hears what the start-up says of it, not the engine's English.
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->isBusy() ? QString::fromUtf16(Mod_Main::BusyText) : db->message();
    return QString::fromUtf8(e.what());
}

void ShowFailure(const std::exception &e)
{
    MsgBox(Describe(e), vbCritical | vbOKOnly, gSysTitle);
}

} // namespace CommandGuard
