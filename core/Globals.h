#pragma once

#include "platform/db/Database.h"
#include "platform/db/SqlFilter.h"

#include <QString>

// The process-wide state every window reads: the connection and the caption
// set at start-up, the login state set at login, the list states kept by the
// loaders and list windows.
extern Database &gConn;
extern QString gSysTitle;

extern QString gUserAccount;
extern QString gUserPwd;
extern QString gUserDeptID;
extern bool gIsManager;
// The row-visibility conditions of the operator, each entered in brackets.
extern SqlFilter gContractScope;
extern SqlFilter gProjectScope;
extern SqlFilter gCustomerScope;

extern qint32 gContractPage;
extern SqlFilter gContractFilter;
extern qint32 gCustomerPage;
extern SqlFilter gCustomerFilter;
extern qint32 gProjectPage;
extern SqlFilter gProjectFilter;
extern qint32 gShopPage;
extern SqlFilter gShopFilter;
extern qint32 gDocListPage;
extern QString gReportSubtitle;
extern qint32 gSplitX;

// The caption of every message box of the main program.
inline constexpr char16_t SysTitleText[] = u"Zentaro合同管理系统(商业版)";
inline constexpr char16_t VersionText[] = u"4.5.0";
