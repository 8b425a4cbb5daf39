// With ZENTARO_SCREENSHOT naming a folder, the operators window with an
// operator shown and the column settings of the contract list are drawn into
// it, to look at.
#include "admin/frmDataField.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/admin/UsersFixture.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class AdminLookTest : public UsersTest { };

TEST_F(AdminLookTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("ZENTARO_SCREENSHOT");
    if (folder.isEmpty())
        GTEST_SKIP() << "ZENTARO_SCREENSHOT not set";
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {5, 0, u"销售部"_s});
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {7, 5, u"华东组"_s});
    addUser(u"zhang3"_s, u"x"_s, 0, 0, u"7"_s, u",Root,1,18,16,2,27,60,"_s);
    addUser(u"li4"_s, u"x"_s, 1, 0, u"0"_s, u","_s);
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        clickNode(w.TreeView1, userKey(u"zhang3"_s));
        w.Text7->setText(u"华东销售"_s);
        w.TVW->scrollToTop();
        ASSERT_TRUE(w.grab().save(folder + u"/frmUser.png"_s));
    }));

    frmDataField settings;
    Mod_DataManager::FillFieldSetGrid(
        settings.VS2, {u"field_gettable=? and field_edit=1"_s, {u"Contract_list"_s}});
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    ASSERT_TRUE(settings.grab().save(folder + u"/frmDataField.png"_s));
}

} // namespace
