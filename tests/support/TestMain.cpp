#include "core/Globals.h"
#include "core/GuardedApplication.h"
#include "core/Seam.h"
#include "core/StatusPanel.h"
#include "core/print/frmVSPrintReport.h"

#include <gtest/gtest.h>

namespace {

// Every case starts from the process state of a program that has just
// started, whatever the cases before it left behind, so the cases pass alone
// as well as together in one process.
class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        gConn.close();
        if (frmVSPrintReport::isLoaded())
            delete &frmVSPrintReport::Instance();
        Seam::install(nullptr);
        StatusPanel::Set({});
        gSysTitle.clear();
        gUserAccount.clear();
        gUserPwd.clear();
        gUserDeptID.clear();
        gIsManager = false;
        gContractScope = gProjectScope = gCustomerScope = SqlFilter {};
        gContractPage = gCustomerPage = gProjectPage = gShopPage = gDocListPage = 0;
        gContractFilter = gCustomerFilter = gProjectFilter = gShopFilter = SqlFilter {};
        gReportSubtitle.clear();
        gSplitX = 0;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Widgets need an application; tests run without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
