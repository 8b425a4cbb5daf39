/*
 * Sets the approval state of one or more contracts. Prepare stores the ids as a comma-separated
 * list in SaveID and, for a single contract, preselects its present state. Command5_Click maps the
 * chosen option to the column values to write, checks the operator's right, and then handles each
 * contract in a transaction of its own. Archived and vanished contracts are skipped and named in
 * the closing report. The count in m_changed tells Open whether anything was changed.
 */
#include "contracts/records/frmContractSp.h"

#include "contracts/records/ContractChangeLog.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/CategoryTree.h"
#include "core/common/Purview.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// What each option writes: the log text and the approval state.
struct ApprovalState {
    // Written to the change log as the new state. It can differ from the option's caption: the
    // fourth button reads 撤消审批, but its log text is 未执行.
    const char16_t *logText;
    int issp;
    // An id in T_DataDictionary, where the log text for the old state is looked up. Prepare
    // compares the stored status with the same numbers, so a changed id has to be changed there
    // too.
    int htzt;
    // 1 only for execution with automatic completion; the other states write 0 and so switch it
    // off again.
    int athtzt;
};

constexpr ApprovalState ExecutingAuto
    = {u"执行（实收实付金额等于合同总金额时自动改成完成状态）", 1, 47, 1};
// Indexed by option number, so the order must match the Option1 buttons.
constexpr ApprovalState States[4] = {
    {u"执行", 1, 47, 0},
    {u"中止", 1, 48, 0},
    {u"完成", 1, 115, 0},
    {u"未执行", 0, 116, 0},
};

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmContractSp::frmContractSp(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(u"请选择对选中合同的审批状态："_s, this))
    , Option1 {new QRadioButton(u"执行"_s, this), new QRadioButton(u"中止"_s, this),
          new QRadioButton(u"完成"_s, this), new QRadioButton(u"撤消审批"_s, this)}
    , Frame2(new QFrame(this))
    , Check1(new QCheckBox(
          u"当实收实付金额等于合同总金额时，\n自动改变合同为【完成】的审批状态。"_s, this))
    , Command5(new QPushButton(u"确定(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , SaveID(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmContractSp"_s);
    setWindowTitle(u"合同审批"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Label1, u"Label1"}, {Frame2, u"Frame2"}, {Check1, u"Check1"},
        {Command5, u"Command5"}, {Command3, u"Command3"}, {SaveID, u"SaveID"}});
    setFixedSize(twipsToPixels(6015), twipsToPixels(2265));
    place(Label1, 120, 240, 5000, 255);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        Option1[i]->setObjectName(u"Option1_"_s + QString::number(i));
        place(Option1[i], 840 + 1080 * i, 660, 1215, 300);
        group->addButton(Option1[i], i);
    }
    // A rule across the whole client area.
    Frame2->setFrameShape(QFrame::HLine);
    Frame2->setFrameShadow(QFrame::Sunken);
    place(Frame2, 0, 1080, 6015, 120);
    place(Check1, 120, 1320, 3255, 735);
    Check1->hide();
    place(Command5, 3480, 1440, 1095, 375);
    place(Command3, 4800, 1440, 1095, 375);
    SaveID->hide();
    setTabOrder(Option1[3], Command5);
    setTabOrder(Command5, Command3);
    setTabOrder(Command3, Check1);

    // The signal also fires for the button that is being switched off, so only the one switched on
    // is handled. The connections exist before Prepare runs, which lets its preselection show
    // Check1 as a click would.
    for (int i = 0; i < 4; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    connect(Command5, &QPushButton::clicked, this, &frmContractSp::Command5_Click);
    connect(Command3, &QPushButton::clicked, this, &frmContractSp::Command3_Click);
}

frmContractSp::~frmContractSp() = default;

// With several contracts nothing is preselected, since their states may differ. The same holds for
// a single contract in any state other than 47, 48 or 115, and the operator must then choose
// before OK is accepted.
void frmContractSp::Prepare(const QList<qint64> &contractIds)
{
    QStringList ids;
    for (qint64 id : contractIds)
        ids << QString::number(id);
    SaveID->setText(ids.join(u','));
    if (contractIds.size() != 1)
        return;
    RunCommand([&] {
        const int status
            = gConn.scalar(u"SELECT HTZT FROM T_Contract WHERE ID=?"_s, {contractIds.first()})
                  .toInt();
        if (status == 47) {
            Check1->setChecked(true);
            Option1[0]->setChecked(true);
        } else if (status == 48) {
            Option1[1]->setChecked(true);
        } else if (status == 115) {
            Option1[2]->setChecked(true);
        }
    });
}

// The answer comes from the number of changed contracts, not from how the dialog was closed. A run
// that an error stopped halfway can therefore still report a change after Cancel.
bool frmContractSp::Open(QWidget *parent, const QList<qint64> &contractIds)
{
    frmContractSp dialog(parent);
    dialog.Prepare(contractIds);
    ShowModal(&dialog);
    return dialog.ChangedCount() > 0;
}

// Hides Check1 without unticking it, so its tick survives a change of option. This is why
// Command5_Click looks at the tick only when option 0 is chosen.
void frmContractSp::Option1_Click(int index)
{
    Check1->hide();
    if (index == 0 && Option1[0]->isChecked())
        Check1->show();
}

void frmContractSp::Command5_Click()
{
    int chosen = -1;
    for (int i = 0; i < 4 && chosen < 0; ++i) {
        if (Option1[i]->isChecked())
            chosen = i;
    }
    if (chosen < 0) {
        MsgBox(u"请选择审批状态。"_s, vbInformation | vbOKOnly, gSysTitle);
        return;
    }
    const ApprovalState &state
        = chosen == 0 && Check1->checkState() != Qt::Unchecked ? ExecutingAuto : States[chosen];

    QList<qint64> ids;
    // Parts that are not numbers are dropped, so "12,,15" gives the two ids 12 and 15.
    for (const QString &part : SaveID->text().split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }

    bool allowed = false;
    // Checks the right once before any question is asked. It is required again inside each
    // transaction, because it may change while the run goes on.
    if (!RunCommand([&] { allowed = Pub_Common::HasPurview(gUserAccount, 15); }))
        return;
    if (!allowed) {
        MsgBox(QString::fromUtf16(Pub_Common::NoPurviewText), vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    if (chosen == 2
        && MsgBox(u"将合同状态审批为【完成】后，该合同的所有内容将不允许更改，确认吗？"_s,
               vbQuestion | vbYesNo, gSysTitle)
            != vbYes)
        return;

    m_changed = 0;
    QList<qint64> changed;
    QStringList archived;
    QStringList missing;
    const QString after = QString::fromUtf16(state.logText);
    // Each contract's log row and state change together; an error stops the
    // run and leaves the contracts before it changed.
    const bool ran = RunCommand([&] {
        for (qint64 id : ids) {
            Transaction transaction(gConn);
            Pub_Common::RequirePurview(15);
            // The row is read with the dialect's lock hint, so that the old state written to the
            // log is still the current one when the update follows.
            QSqlQuery q = gConn.query(u"SELECT HTZT, ISGD, Bh FROM T_Contract"_s
                    + gConn.dialect().lockHint() + u" WHERE ID=?"_s,
                {id});
            if (!q.next()) {
                // Both skips leave the loop body before anything has been written for this
                // contract, so there is nothing to commit.
                missing << QString::number(id);
                continue;
            }
            const qint32 status = q.value(0).toInt();
            if (q.value(1).toInt() == 1) {
                archived << q.value(2).toString();
                continue;
            }
            // Releases the result set before further statements run on the same connection; the
            // values needed later were copied above.
            q = QSqlQuery();
            const QString before = Pub_Common::GetMC(status, u"T_DataDictionary"_s);
            ContractChangeLog::Insert(id, {{u"合同状态"_s, before, after}}, gUserAccount);
            gConn.execute(u"UPDATE T_Contract SET ISSP=?, HTZT=?, ATHTZT=? WHERE ID=?"_s,
                {state.issp, state.htzt, state.athtzt, id});
            transaction.commit();
            // Counted only after the commit, so the list and m_changed never include a contract
            // whose change was not stored.
            changed << id;
            ++m_changed;
        }
    });
    // Sent even when the run broke off, because the contracts committed before the error did
    // change. The dialog then stays open without a report.
    if (!changed.isEmpty())
        emit saved(changed);
    if (!ran)
        return;
    // What was not changed is named, so the operator knows what OK did.
    QString report = u"审批完成,请刷新。"_s;
    // The count appears only when something was skipped. With three contracts of which one is
    // archived, the report says that 2 were changed and names the third by its Bh.
    if (!archived.isEmpty() || !missing.isEmpty()) {
        report += u"\n已更改%1份合同的审批状态。"_s.arg(m_changed);
        if (!archived.isEmpty())
            report += u"\n以下合同已归档，不能更改审批状态："_s + archived.join(u"、"_s);
        if (!missing.isEmpty())
            report += u"\n以下合同已不存在（ID）："_s + missing.join(u"、"_s);
    }
    MsgBox(report, (archived.isEmpty() ? 0 : vbExclamation) | vbOKOnly, gSysTitle);
    accept();
}

void frmContractSp::Command3_Click()
{
    reject();
}
