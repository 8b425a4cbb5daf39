#pragma once

#include "core/Globals.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

// A fresh workstation and a scripted desktop, with a manager logged in.
class ImportFixture {
public:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    ImportFixture()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        gIsManager = true;
        gUserAccount = QStringLiteral("Admin");
        gUserDeptID = QStringLiteral("-1");
    }
};
