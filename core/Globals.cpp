#include "core/Globals.h"

// Never destroyed: the connection lives until the process ends, and the
// database layer's own statics may be gone by the time globals are torn down.
Database &gConn = *new Database;
QString gSysTitle;

QString gUserAccount;
QString gUserPwd;
QString gUserDeptID;
bool gIsManager = false;
SqlFilter gContractScope;
SqlFilter gProjectScope;
SqlFilter gCustomerScope;

qint32 gContractPage = 0;
SqlFilter gContractFilter;
qint32 gCustomerPage = 0;
SqlFilter gCustomerFilter;
qint32 gProjectPage = 0;
SqlFilter gProjectFilter;
qint32 gShopPage = 0;
SqlFilter gShopFilter;
qint32 gDocListPage = 0;
QString gReportSubtitle;
qint32 gSplitX = 0;
