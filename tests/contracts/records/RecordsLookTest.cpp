// The contract dialog and the approval dialog shown as the operator sees
// them: every control inside the window. With ZENTARO_SHOTS naming a folder
// the windows are saved there as pictures.
#include "contracts/records/frmContractSp.h"
#include "platform/ui/ToolBar.h"
#include "tests/contracts/records/RecordsFixture.h"

#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Each test hands a finished dialog to look, which shows it, checks the controls and takes the
// picture.
class RecordsLookTest : public RecordsTest {
protected:
    static void look(QWidget &window, const QString &name)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect inside = window.rect();
        for (QWidget *w : window.findChildren<QWidget *>()) {
            // Controls that are not showing are passed over, so one on a hidden page may lie
            // anywhere.
            if (!w->isVisible())
                continue;
            // A control's position is relative to its direct parent, so its corner is mapped to
            // the window first. A control that exactly reaches the window's edge still counts as
            // inside.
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

TEST_F(RecordsLookTest, ContractDialogNewAndModify)
{
    // The block ends the life of the first dialog before the contract is added and the second one
    // opened.
    setRule(u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s);
    {
        frmPactMdy d;
        ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::MainWindow));
        look(d, u"frmPactMdy_new"_s);
    }
    const qint64 id = addContract(u"HT202403050001"_s,
        {{u"XmID"_s, 7}, {u"HTZYNR"_s, u"供货范围：阀门100套，含安装调试。"_s}});
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareModify(id));
    look(d, u"frmPactMdy_modify"_s);
    // The click acts on the dialog already on screen, and look then checks and saves that same
    // window again under another name.
    d.Toolbar1->click(u"xxdz"_s);
    look(d, u"frmPactMdy_custom"_s);
}

TEST_F(RecordsLookTest, ApprovalDialog)
{
    const qint64 id = addContract(u"HT-1"_s, {{u"HTZT"_s, 47}, {u"ISSP"_s, 1}});
    frmContractSp sp;
    sp.Prepare({id});
    look(sp, u"frmContractSp"_s);
}

} // namespace
