// The execution, reminder and change tabs and their dialogs as the operator
// sees them: every control inside its window. With ZENTARO_SHOTS naming a
// folder the windows are saved there as pictures.
#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractHTBG.h"
#include "contracts/records/frmPactExec.h"
#include "contracts/records/frmPacthttx.h"
#include "core/common/Purview.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class RecordTabsLookTest : public PaymentFixture {
protected:
    SeamGuard seam;

    // Shows the window, measures its controls and photographs it. The name serves twice: it is the
    // file name of the picture and it opens each failure text, which tells apart the nine windows
    // and tabs that one test passes through here.
    static void look(QWidget &window, const QString &name)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect inside = window.rect();
        for (QWidget *w : window.findChildren<QWidget *>()) {
            // Hidden controls and those nested inside another control are skipped. What remains
            // shares the window as parent, so mapTo() gives positions that can be compared
            // directly with the window's own rectangle.
            if (!w->isVisible() || w->parentWidget() != &window)
                continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r))
                << name.toStdString() << " " << w->objectName().toStdString();
        }
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        // Without a folder in the environment the picture is only checked for content, and nothing
        // is written to disk. Otherwise mkpath() creates the missing folders first, because save()
        // would fail without them.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    }
};

TEST_F(RecordTabsLookTest, TabsAndDialogs)
{
    gContractPage = 1;
    gContractFilter = {u"1=1"_s, {}};
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {501, 104, u"付款"_s});
    // The three records all belong to contract 1, and their ids are kept so that the modify
    // dialogs below can open exactly these rows.
    const qint64 exec = gConn.insert(u"T_ContractExec"_s,
        {u"Contract_ID"_s, u"Contract_Exec"_s, u"Contract_Fzr"_s, u"Contract_AddRen"_s,
            u"Contract_Addtime"_s, u"AddTime"_s},
        {1, u"首批货物已交付"_s, u"张三"_s, u"Admin"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
            QDateTime(QDate(2024, 3, 1), QTime(10, 0))});
    const qint64 tx = gConn.insert(u"T_ContractTx"_s,
        {u"Contract_ID"_s, u"Swzt"_s, u"Xxms"_s, u"AddRen"_s, u"Txrq"_s},
        {1, u"付款"_s, u"第二期款到期"_s, u"李四"_s, QDateTime(QDate(2024, 4, 1), QTime(0, 0))});
    const qint64 bg = gConn.insert(u"T_ContractBG"_s,
        {u"Contract_ID"_s, u"BgfiledName"_s, u"bgq"_s, u"bgh"_s, u"addren"_s},
        {1, u"合同金额"_s, u"1000"_s, u"1200"_s, u"Admin"_s});
    frmContractList list;
    list.resize(1200, 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.Refresh();
    // A contract row is made current before any tab button is pressed; row 0 holds the headings.
    list.grid()->setRow(1);
    // Pairs each toolbar button with the name of its picture, so button 2 yields exec_tab.png, for
    // example.
    const struct {
        int button;
        const char16_t *name;
    } tabs[] = {{2, u"exec_tab"}, {3, u"reminder_tab"}, {4, u"change_tab"}};
    for (const auto &t : tabs) {
        // The same list window is used throughout. The tab has to be switched before look() runs,
        // or the previous tab would be measured and saved under the new name.
        list.Toolbar2_ButtonClick(t.button);
        look(list, QString::fromUtf16(t.name));
    }

    // Each dialog is looked at twice: empty for a new record of contract 1, then filled from the
    // stored record.
    look(*frmPactExec::ForNewRecord(1), u"frmPactExec_new"_s);
    look(*frmPactExec::ForRecord(exec), u"frmPactExec_modify"_s);
    look(*frmPacthttx::ForNewReminder(1), u"frmPacthttx_new"_s);
    look(*frmPacthttx::ForReminder(tx), u"frmPacthttx_modify"_s);
    look(*frmContractHTBG::ForNewEntry(1), u"frmContractHTBG_new"_s);
    look(*frmContractHTBG::ForEntry(bg), u"frmContractHTBG_modify"_s);
}

} // namespace
