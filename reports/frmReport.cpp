/*
 * Shows one report in a window and lets the operator re-query, print, export, approve or settle
 * from it. OpenReport checks the permission and the kind, hands the request to setRequest, shows
 * the window and then runs Requery, the one place that fills the grid. The build lets events
 * through, so m_building locks out the other commands while it runs and a close is put off until
 * it ends. The approval commands read the selected record, ask the operator, write the change and
 * finish with a new Requery.
 */
#include "reports/frmReport.h"

#include "contracts/records/Deliveries.h"
#include "contracts/records/PaymentPlan.h"
#include "contracts/records/frmContractSZSPJS.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/PaymentGrid.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/GridExport.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportActions.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Permission items of the record commands and of opening statistics.
constexpr qint32 ApprovePaymentPurview = 96;
constexpr qint32 ApproveDeliveryPurview = 100;
constexpr qint32 SettlePurview = 65;
constexpr qint32 StatisticsPurview = 39;

struct Button {
    const char16_t *key;
    const char16_t *caption;
    const char16_t *icon;
};

// In toolbar order; the first three are the kinds' action buttons, hidden
// until a kind asks for one.
constexpr Button Buttons[] = {
    {u"sfksp", u"审批", u"emblem-default"},
    {u"fhsp", u"审批", u"emblem-default"},
    {u"jsje", u"结算", u"accessories-calculator"},
    {u"dy", u"打印", u"document-print"},
    {u"dc", u"导出", u"document-save-as"},
    {u"sx", u"刷新", u"view-refresh"},
    {u"gb", u"关闭", u"window-close"},
};
// Has to agree with both the leading entries of Buttons and the highest actionButton a kind can
// carry, since setRequest pairs them by position.
constexpr int ActionButtons = 3;

const QString PeriodButtonSheet = u"QPushButton { font-family: \"宋体\"; font-size: 9pt; "
                                  "padding: 1px 12px; }"_s;

// Used when an approval call returns false. The callers re-query right after it, so the operator
// sees the records as they now stand.
void tellChanged(const char16_t *text)
{
    MsgBox(QString::fromUtf16(text), vbCritical | vbOKOnly, gSysTitle);
}

} // namespace

// Members are constructed in the order the header declares them, so Picture1 has to stay declared
// ahead of the labels, pickers and button that take it as their parent.
frmReport::frmReport(QWidget *parent)
    : QWidget(parent)
    , Toolbar1(new ToolBar(this))
    , Picture1(new QWidget(this))
    , Label34(new QLabel(u"统计日期"_s, Picture1))
    , DTPicker13(new DatePicker(Picture1))
    , Label33(new QLabel(u"-"_s, Picture1))
    , DTPicker14(new DatePicker(Picture1))
    , CurtButton1(new StyledButton(u"统计"_s, Picture1))
    , VSFlexGroup1(new VSFlexGroup(this))
{
    setObjectName(u"frmReport"_s);
    setWindowTitle(u"报表"_s);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Picture1->setObjectName(u"Picture1"_s);
    Label34->setObjectName(u"Label34"_s);
    DTPicker13->setObjectName(u"DTPicker13"_s);
    Label33->setObjectName(u"Label33"_s);
    DTPicker14->setObjectName(u"DTPicker14"_s);
    CurtButton1->setObjectName(u"CurtButton1"_s);
    VSFlexGroup1->setObjectName(u"VSFlexGroup1"_s);

    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    int index = 0;
    for (const Button &b : Buttons) {
        QAction *action = Toolbar1->addButton(QString::fromUtf16(b.key),
            QString::fromUtf16(b.caption), QIcon::fromTheme(QString::fromUtf16(b.icon)));
        // Indexes 0 to 2 start hidden; dy, dc, sx and gb, at 3 to 6, are visible from the start.
        action->setVisible(index++ >= ActionButtons);
    }
    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmReport::Toolbar1_ButtonClick);

    // The period bar stands over the right end of the grid's group bar, in
    // the bar's own colour.
    Picture1->setAutoFillBackground(true);
    QPalette bar = Picture1->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Dark));
    bar.setColor(QPalette::WindowText, Qt::white);
    Picture1->setPalette(bar);
    for (DatePicker *picker : {DTPicker13, DTPicker14}) {
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
        picker->setCalendarPopup(true);
        // Today is only a starting value: setRequest puts the request's own dates in before the
        // first build.
        picker->setDate(Now().date());
    }
    CurtButton1->setStyleSheet(PeriodButtonSheet);
    auto *period = new QHBoxLayout(Picture1);
    period->setContentsMargins(
        twipsToPixels(60), twipsToPixels(30), twipsToPixels(60), twipsToPixels(30));
    period->setSpacing(twipsToPixels(60));
    period->addWidget(Label34);
    period->addWidget(DTPicker13);
    period->addWidget(Label33);
    period->addWidget(DTPicker14);
    period->addWidget(CurtButton1);
    // Measured once the layout holds all its widgets. resizeEvent relies on this fixed width to
    // place the bar from the right edge.
    Picture1->setFixedSize(Picture1->sizeHint());
    connect(CurtButton1, &QPushButton::clicked, this, &frmReport::CurtButton1_Click);
}

frmReport::~frmReport() = default;

void frmReport::setRequest(const ReportRequest &request)
{
    // The pickers are set to the same dates as the stored request, so the first Requery finds no
    // difference and leaves applyPeriod as the opener gave it.
    m_request = request;
    DTPicker13->setDate(request.from);
    DTPicker14->setDate(request.to);
    const ReportKind *kind = FindReportKind(request.kind);
    const int shown = kind ? kind->actionButton : 0;
    // Button i belongs to actionButton i + 1: a kind with 2 shows only Buttons[1], fhsp, and a
    // kind with 0 shows none of the three.
    for (int i = 0; i < ActionButtons; ++i)
        Toolbar1->button(QString::fromUtf16(Buttons[i].key))->setVisible(shown == i + 1);
}

bool frmReport::Requery()
{
    // A build gives the event loop turns; a second one on the same grid
    // would leave the first one's rows half replaced.
    if (m_building || !FindReportKind(m_request.kind))
        return false;
    const QDate from = DTPicker13->date();
    const QDate to = DTPicker14->date();
    // Changing either date makes the period count from then on, even for an opener that had
    // switched it off. A request opened with applyPeriod false thus lists records of any date
    // until the operator picks another day.
    if (from != m_request.from || to != m_request.to) {
        m_request.from = from;
        m_request.to = to;
        m_request.applyPeriod = true;
    }

    // The window can be destroyed while the build lets events through. The grid goes with it, so
    // self is tested before the grid or a member is touched again.
    QPointer<frmReport> self(this);
    VSFlexGrid *grid = VSFlexGroup1->FlexGrid();
    m_building = true;
    CurtButton1->setEnabled(false);
    // The inner handler only trims the grid and rethrows, which leaves the reporting to RunCommand
    // and makes built false.
    const bool built = RunCommand([&] {
        try {
            BuildReport(*grid, m_request);
        } catch (...) {
            // What a failed build left is no report: only the header stays.
            if (self)
                grid->setRows(std::min(grid->Rows(), 1));
            throw;
        }
    });
    if (!self)
        return false;
    // Cleared before the postponed close is carried out; otherwise closeEvent would see a running
    // build and refuse once more.
    m_building = false;
    CurtButton1->setEnabled(true);
    if (m_closePending)
        closeWindow();
    return built;
}

void frmReport::CurtButton1_Click()
{
    Requery();
}

void frmReport::Toolbar1_ButtonClick(const QString &key)
{
    // Handled ahead of the building check, so that a close requested in mid-build still reaches
    // closeEvent and is remembered there.
    if (key == u"gb"_s) {
        closeWindow();
        return;
    }
    // Nothing else works on a grid that is still filling.
    if (m_building)
        return;
    if (key == u"sfksp"_s)
        approvePaymentLine();
    else if (key == u"fhsp"_s)
        approveDelivery();
    else if (key == u"jsje"_s)
        settlePaymentLine();
    else if (key == u"dy"_s)
        dy();
    else if (key == u"dc"_s)
        dc();
    else if (key == u"sx"_s)
        Requery();
}

void frmReport::dy()
{
    VSFlexGrid *grid = VSFlexGroup1->FlexGrid();
    const ReportKind *kind = FindReportKind(m_request.kind);
    if (!kind)
        return;
    // The kinds without a print title of their own print under their caption
    // rather than under whatever title the preview held last.
    const QString title = kind->printTitle.isEmpty() ? windowTitle() : kind->printTitle;
    // The preview prints the header as an ordinary first row.
    grid->setFixedRows(0);
    // Puts the header row back on every way out, including an exception from the preview; the grid
    // on screen would otherwise lose its fixed header.
    const auto restore = qScopeGuard([grid] { grid->setFixedRows(1); });
    frmVSPrintReport::PrintGrid(grid, title, gReportSubtitle, Now().date(), 1);
}

void frmReport::dc()
{
    ExportGrid(VSFlexGroup1->FlexGrid(), this, gSysTitle);
}

void frmReport::approvePaymentLine()
{
    RunCommand([&] {
        if (!Pub_Common::CheckPurview(ApprovePaymentPurview))
            return;
        const auto id = ReportActions::SelectedRecordID(*VSFlexGroup1->FlexGrid());
        ReportActions::PaymentLine line;
        if (!id || !ReportActions::ReadPaymentLine(*id, &line))
            return;
        // An approved line takes the withdrawal path and returns from it, so the comparison of
        // amounts below applies only to giving approval.
        if (line.approved()) {
            if (MsgBox(u"确定撤消审批吗？"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
                return;
            if (!ReportActions::SetPaymentLineApproval(line, false))
                tellChanged(PaymentPlan::ChangedText);
            Requery();
            return;
        }
        if (!line.amountsEqual()) {
            MsgBox(u"应收(付)金额不等于实收(付)金额，不允许执行结算审批。请先填写好结算金额。"_s,
                vbCritical | vbOKOnly, gSysTitle);
            return;
        }
        if (MsgBox(u"确定审批吗？"_s, vbYesNo | vbQuestion, gSysTitle) != vbYes)
            return;
        // The contract is checked for completion only after an approval that was really written,
        // not after a refused one or a withdrawal.
        if (ReportActions::SetPaymentLineApproval(line, true))
            Mod_DataManager::CheckContractComplete(static_cast<qint32>(line.contractID));
        else
            tellChanged(PaymentPlan::ChangedText);
        // Stays the last step, since the window may be closed by the time the build returns. It
        // runs after a refused write too, to replace the outdated rows.
        Requery();
    });
}

void frmReport::approveDelivery()
{
    RunCommand([&] {
        if (!Pub_Common::CheckPurview(ApproveDeliveryPurview))
            return;
        const auto id = ReportActions::SelectedRecordID(*VSFlexGroup1->FlexGrid());
        Deliveries::Delivery delivery;
        if (!id || !Deliveries::ReadDelivery(*id, &delivery))
            return;
        // The direction comes from the record just read, not from the grid row, so the question
        // asked and the value written always agree.
        const bool approve = !delivery.approved();
        if (MsgBox(approve ? u"确定审批吗？"_s : u"确定撤消审批吗？"_s, vbYesNo | vbQuestion,
                gSysTitle)
            != vbYes)
            return;
        if (!Deliveries::SetDeliveryApproval(delivery, approve))
            tellChanged(Deliveries::DeliveryChangedText);
        Requery();
    });
}

void frmReport::settlePaymentLine()
{
    RunCommand([&] {
        if (!Pub_Common::CheckPurview(SettlePurview))
            return;
        const auto id = ReportActions::SelectedRecordID(*VSFlexGroup1->FlexGrid());
        if (!id)
            return;
        auto dialog = frmContractSZSPJS::ForLine(*id, this);
        if (!dialog)
            return;
        // Opened from a report: the dialog leaves the contract list alone, and
        // the report shows the settlement after the operator's refresh.
        dialog->Label3->setText(u"1"_s);
        ShowModal(dialog.get());
    });
}

void frmReport::closeWindow()
{
    // Inside the work area the frame has to be closed, not just its content. A QMdiSubWindow asks
    // its inner widget to close first, so a refusal in closeEvent keeps the frame open as well.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void frmReport::closeEvent(QCloseEvent *event)
{
    // The build still writes into the grid: the window goes when it is done.
    if (m_building) {
        // Requery looks at this flag when its build has finished and then closes the window
        // itself.
        m_closePending = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmReport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int toolbar = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), toolbar);
    // The grid takes all the height below the toolbar; the lower bound of 0 covers a window
    // shorter than the toolbar.
    VSFlexGroup1->setGeometry(0, toolbar, width(), std::max(0, height() - toolbar));
    Picture1->move(std::max(0, width() - Picture1->width() - twipsToPixels(200)),
        toolbar + twipsToPixels(100));
    // The period bar and the grid group are siblings that overlap, so the bar has to be on top to
    // be seen and clicked.
    Picture1->raise();
}

frmReport *OpenReport(const ReportRequest &request, const QString &caption)
{
    bool allowed = false;
    // Nothing opens in either case: when the check itself fails with an error, or when it runs and
    // leaves allowed false.
    if (!RunCommand([&] { allowed = Pub_Common::CheckPurview(StatisticsPurview); }) || !allowed)
        return nullptr;
    if (!FindReportKind(request.kind))
        return nullptr;
    auto *report = new frmReport;
    report->setWindowTitle(caption);
    report->setRequest(request);
    // The window is shown before the first build, so the operator sees it fill and can already ask
    // to close it.
    Seam::current().showWorkWindow(report);
    report->setFocus();
    // Guards the return value: if the window is gone when the build ends, the caller gets null
    // instead of a dangling pointer.
    QPointer<frmReport> shown(report);
    report->Requery();
    return shown.data();
}
