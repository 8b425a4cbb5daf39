// The project list with a pane open and the project dialog as the operator
// sees them.
#include "projects/frmProjectList.h"
#include "projects/frmProjectMdy.h"
#include "tests/projects/MasterFixture.h"

namespace {

class ProjectLookTest : public MasterFixture { };

TEST_F(ProjectLookTest, ListWithItsCustomersPaneAndTheDialog)
{
    // Odd ids go to category 2 and even ones to 3, so project 12 is in category 3.
    addCategories();
    for (int i = 1; i <= 12; ++i)
        addProject(i, u"XM2024%1"_s.arg(i, 4, 10, QChar(u'0')), u"滨江道路%1标段"_s.arg(i),
            i % 2 ? 2 : 3, 5, 0);
    addCustomer(11, u"江南建设集团有限公司"_s, 5);
    addCustomer(12, u"华东材料供应公司"_s, 5);
    // Only project 12 has a contract. Its two parties, 11 and 12, give the customers pane two rows
    // plus the header, hence the 3 checked before the picture is taken.
    addContract(1, 12, 11, 12, 5, 0);
    frmProjectList list;
    list.setWindowTitle(u"项目管理"_s);
    list.resize(1280, 760);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // No tree node has been clicked, so this button does the first load; clickRow needs the rows.
    click(list.CurtButton45);
    clickRow(list.grid(), 12);
    clickButton(list.Toolbar2, u"glks"_s);
    ASSERT_EQ(list.VsFwjl->Rows(), 3);
    look(list, u"frmProjectList_customers"_s);

    frmProjectMdy dialog;
    ASSERT_TRUE(dialog.PrepareFrom(12, false));
    look(dialog, u"frmProjectMdy_modify"_s);
}

} // namespace
