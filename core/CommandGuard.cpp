#include "core/CommandGuard.h"

#include "core/Globals.h"
#include "platform/ui/Desktop.h"

namespace CommandGuard {

QString Describe(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

void ShowFailure(const std::exception &e)
{
    MsgBox(Describe(e), vbCritical | vbOKOnly, gSysTitle);
}

} // namespace CommandGuard
