// The payments tab with a warning row and its two dialogs as the operator sees
// them: every control inside its window. With ZENTARO_SHOTS naming a folder
// the windows are saved there as pictures.
#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractSZSPJS.h"
#include "contracts/records/frmPactSZ.h"
#include "core/common/Purview.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reuses the database and addLine() of the payments fixture and adds a seam guard that lives as
// long as each test.
class PaymentsLookTest : public PaymentFixture {
protected:
    SeamGuard seam;

    // Waits for exposure before measuring, because a child counts as visible only once its window
    // is shown. A control that sticks out is reported by object name and the picture is still
    // taken, since EXPECT does not end the test.
    static void look(QWidget &window, const QString &name)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect inside = window.rect();
        for (QWidget *w : window.findChildren<QWidget *>()) {
            // findChildren() walks the whole tree, but only visible direct children are measured;
            // a control nested deeper is not compared with the window.
            if (!w->isVisible() || w->parentWidget() != &window)
                continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString();
        }
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    }
};

TEST_F(PaymentsLookTest, TabWithAWarningRowAndTheDialogs)
{
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {118, 117, u"现金"_s});
    gContractPage = 1;
    gContractFilter = {u"1=1"_s, {}};
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
    addLine(1, {.due = 600, .settled = 600, .approved = true, .bz = u"首付款"});
    // The id is kept because both the modify dialog and the settle dialog below open this second
    // line, which is given no settled amount.
    const qint64 open = addLine(1, {.due = 700, .bz = u"尾款"});
    frmContractList list;
    list.resize(1200, 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.Refresh();
    list.grid()->setRow(1);
    list.Toolbar2_ButtonClick(1);
    // The warning must be the last row of the grid. ASSERT ends the test here, so no picture is
    // taken of a tab that lacks it.
    ASSERT_TRUE(list.VS1->TextMatrix(list.VS1->Rows() - 1, 0).startsWith(u"设置错误:"_s));
    look(list, u"payments_tab"_s);

    auto plan = frmPactSZ::ForNewLine(1);
    look(*plan, u"frmPactSZ_new"_s);
    auto modify = frmPactSZ::ForLine(open);
    look(*modify, u"frmPactSZ_modify"_s);
    auto settle = frmContractSZSPJS::ForLine(open);
    look(*settle, u"frmContractSZSPJS"_s);
}

} // namespace
