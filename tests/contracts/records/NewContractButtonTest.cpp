#include "contracts/records/frmPactMdy.h"
#include "platform/ui/ToolBar.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The main window's new-contract button opens the contract dialog for a new
// contract, with the number template when the numbering rule is on.
TEST_F(ShellTest, NewContractButtonOpensTheContractDialog)
{
    gIsManager = true;
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s},
        {400, 0, u"合同编号"_s, u"1:HT{YYYY}{R,3,1,R}"_s});
    frmMDIForm &main = frmMDIForm::instance();
    QString number;
    QString tag;
    bool enabled = true;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *d = qobject_cast<frmPactMdy *>(dialog)) {
            number = d->Text1->text();
            tag = d->Tag;
            enabled = d->Text1->isEnabled();
        }
        return int(QDialog::Rejected);
    };
    main.Toolbar1_ButtonClick(u"xzht"_s);
    EXPECT_EQ(tag, u"Add"_s);
    EXPECT_EQ(number, u"HT{YYYY}{R,3,1,R}"_s);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM T_Contract"_s).toInt(), 0);
}

} // namespace
