/*
 * Builds the desktop window and fills its panels with figures counted on worker threads. The
 * GetCount, GetSum and GetTB methods read the pickers on the interface thread and hand a query to
 * a worker; what comes back is a closure that writes the result into the widgets, run on the
 * interface thread again. arrival ties a run to its panel's generation, so a slow older count
 * cannot overwrite a newer one, and m_pending tells how many runs are still out. Open has to show
 * the window and set m_waitsForPaint before Form_Load, which starts the counts.
 */
#include "shell/frmTest.h"

#include "contracts/list/frmContractList.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/SingleWindow.h"
#include "core/common/Purview.h"
#include "core/loaders/Aside.h"
#include "core/loaders/ListLoaders.h"
#include "core/loaders/SplitSum.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"
#include "reports/frmReport.h"
#include "shell/frmTestCounts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QThreadPool>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

SingleWindow<frmTest> theDashboard;

// Checked before the ending contracts' button opens the contract list; the report buttons do not
// ask for it here.
constexpr int StatisticsPurview = 39;

// The panels as the counts beside the window know them.
enum Panel {
    // The values index m_generation, which has nine entries for 0 to 8. A further panel needs a
    // larger array there.
    DuePanel,
    SettlementsPanel,
    DeliveriesPanel,
    EndingPanel,
    MemoPanel,
    BusinessPanel,
    OutputPanel,
    FundsPanel,
    ChartPanel
};

// Position and size in twips, relative to the parent widget.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QFont songFont(int points, bool bold = false)
{
    QFont font(u"宋体"_s);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The default dates of the window come from Now(), so they follow its clock and not a direct call
// to the system date.
QDate today()
{
    return Now().date();
}

QDate firstOfMonth()
{
    const QDate t = today();
    return {t.year(), t.month(), 1};
}

} // namespace

// Makes the widgets and connects them but counts nothing: the labels and buttons stay without
// figures until Form_Load. The connections come last, when datesRow and countButton have filled
// DTPicker 1 to 14 and CurtButton 1 to 7.
frmTest::frmTest(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"frmTest"_s);
    setWindowTitle(u"我的桌面"_s);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(twipsToPixels(15300), twipsToPixels(10365));

    Picture8 = new QLabel(this);
    Picture8->setGeometry(twipsRect(0, 0, 10680, 735));
    Picture8->setStyleSheet(u"QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                            " stop:0 #1c3f7a, stop:1 #6f9bd8); }"_s);
    // A child of the banner, so its position counts from the banner's corner and it is painted
    // over the gradient.
    Label31 = new QLabel(Picture8);
    Label31->setGeometry(twipsRect(240, 240, 9255, 495));
    Label31->setFont(songFont(15, true));
    Label31->setStyleSheet(u"QLabel { color: white; background: transparent; }"_s);

    // The second argument of datesRow is the number of the panel's first picker, here 13 and 14.
    // DTPicker_Change relies on the same pairs to find the panel to recount.
    QWidget *chart = panel(120, 840, 7815, 6070, u"合同图表"_s, false);
    datesRow(chart, 13);
    Combo1 = new ComboBox(chart);
    Combo1->setGeometry(twipsRect(4000, 480, 2400, 285));
    // The order is binding: an entry's index goes to GetTB_HTTB as the statistic's kind, so moving
    // an entry would draw another statistic under its name.
    for (const char16_t *entry : {u"合同状态分布图", u"合同类别分布图", u"合同月度收款分布图",
             u"合同月度付款分布图", u"合同实际收款与付款对比图", u"合同收款安排与实际结算对比图"})
        Combo1->addItem(QString::fromUtf16(entry));
    Combo2 = new ComboBox(chart);
    Combo2->setGeometry(twipsRect(6480, 480, 1215, 285));
    // The data beside each text is the chart type drawChart tests: 14 draws pies, 3 lines, and
    // other values bars.
    Combo2->addItemWithData(u"直方图"_s, 1);
    Combo2->addItemWithData(u"饼图"_s, 14);
    Combo2->addItemWithData(u"折线图"_s, 3);
    MSChart1 = new QChartView(chart);
    MSChart1->setGeometry(twipsRect(60, 840, 7695, 5170));
    MSChart1->setRenderHint(QPainter::Antialiasing);

    QWidget *due = panel(8040, 840, 3975, 1695, u"收付款到期提醒"_s, false);
    datesRow(due, 1);
    countButton(due, 1, 840);
    countButton(due, 2, 1200);
    // No row of dates here: the two pending counts take every date.
    QWidget *pending = panel(8040, 2520, 3975, 1455, u"待审记录"_s, false, 120);
    countButton(pending, 6, 600);
    countButton(pending, 7, 960);
    QWidget *ending = panel(8040, 3960, 3975, 1335, u"合同到期提醒"_s, false);
    datesRow(ending, 3);
    countButton(ending, 3, 840);
    QWidget *memo = panel(8040, 5280, 3975, 1635, u"合同、客商备忘提醒"_s, false, 105);
    datesRow(memo, 5);
    countButton(memo, 4, 840);
    countButton(memo, 5, 1200);

    QWidget *business = panel(120, 6960, 3975, 2055, u"经营情况KPI"_s, true);
    datesRow(business, 9);
    // The upper label takes the totals and the lower one the difference and ratio, in this panel
    // and the next two.
    Label22 = indicatorLabel(business, 960);
    Label21 = indicatorLabel(business, 1440);
    QWidget *output = panel(4080, 6960, 3975, 2055, u"产值完成KPI"_s, true);
    datesRow(output, 11);
    Label27 = indicatorLabel(output, 960);
    Label26 = indicatorLabel(output, 1440);
    QWidget *funds = panel(8040, 6960, 3975, 2055, u"合同资金KPI"_s, true);
    datesRow(funds, 7);
    Label19 = indicatorLabel(funds, 960);
    Label20 = indicatorLabel(funds, 1440);

    NameControls({{Picture8, u"Picture8"}, {Label31, u"Label31"}, {Combo1, u"Combo1"},
        {Combo2, u"Combo2"}, {MSChart1, u"MSChart1"}, {Label22, u"Label22"}, {Label21, u"Label21"},
        {Label27, u"Label27"}, {Label26, u"Label26"}, {Label19, u"Label19"},
        {Label20, u"Label20"}});

    // n is captured by value, since the handler runs long after the loop variable is gone.
    for (int n = 1; n <= 14; ++n)
        connect(DTPicker[n], &DatePicker::Change, this, [this, n] { DTPicker_Change(n); });
    for (int n = 1; n <= 7; ++n)
        connect(CurtButton[n], &QPushButton::clicked, this, [this, n] { CurtButton_Click(n); });
    // activated comes from the operator's choice and not from setCurrentIndex. It also comes when
    // the same entry is picked again, which then counts afresh.
    connect(Combo1, &QComboBox::activated, this, &frmTest::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &frmTest::Combo2_Click);
}

// Defined here, where ChartData is a complete type: the header only declares it, and the
// unique_ptr in m_chart needs the full type to delete it.
frmTest::~frmTest() = default;

// Makes one box with its title bar and returns it as the parent for the panel's controls, whose
// positions then count from the box's corner. The box belongs to the window and is deleted with
// it.
QWidget *frmTest::panel(
    int left, int top, int width, int height, const QString &title, bool indicator, int titleTop)
{
    auto *box = new QWidget(this);
    box->setGeometry(twipsRect(left, top, width, height));
    box->setStyleSheet(u"QWidget#panel { border: 1px solid #a0a0a0; }"_s);
    auto *bar = new QLabel(box);
    // Wider than the 3975 twips of the small panels, where the box clips it at its edge.
    bar->setGeometry(twipsRect(0, 0, 4575, 375));
    bar->setStyleSheet(
        indicator ? u"QLabel { background: rgb(128,0,0); }"_s : u"QLabel { background: black; }"_s);
    // Made after the bar, so it is stacked above it; the other way round the bar would hide the
    // title.
    auto *caption = new QLabel(title, box);
    caption->move(twipsToPixels(120), twipsToPixels(titleTop));
    caption->setFont(songFont(9, true));
    caption->setStyleSheet(u"QLabel { color: white; background: transparent; }"_s);
    caption->adjustSize();
    return box;
}

// Stores its two pickers at first and first + 1, the start and the end of the panel's range; first
// may be 1 to 13. For 13 it makes DTPicker13 at the left and DTPicker14 at the right.
void frmTest::datesRow(QWidget *panel, int first)
{
    auto *label = new QLabel(u"统计日期"_s, panel);
    label->move(twipsToPixels(80), twipsToPixels(525));
    auto *dash = new QLabel(u"-"_s, panel);
    dash->move(twipsToPixels(2280), twipsToPixels(525));
    for (int i = 0; i < 2; ++i) {
        auto *picker = new DatePicker(panel);
        picker->setGeometry(twipsRect(i == 0 ? 840 : 2400, 480, 1455, 285));
        picker->setObjectName(u"DTPicker"_s + QString::number(first + i));
        DTPicker[first + i] = picker;
    }
}

// Leaves the text empty; setCount writes it when the count arrives. The number n selects both the
// slot in CurtButton and the branch in CurtButton_Click.
StyledButton *frmTest::countButton(QWidget *panel, int n, int top)
{
    auto *button = new StyledButton(QString(), panel);
    button->setGeometry(twipsRect(120, top, 3735, 345));
    button->setFont(songFont(9));
    button->setObjectName(u"CurtButton"_s + QString::number(n));
    CurtButton[n] = button;
    return button;
}

QLabel *frmTest::indicatorLabel(QWidget *panel, int top)
{
    auto *label = new QLabel(panel);
    label->setGeometry(twipsRect(120, top, 3975, 495));
    return label;
}

// An existing dashboard is only brought forward: its dates and figures stay as they are and
// nothing is recounted.
frmTest &frmTest::Open()
{
    if (theDashboard.exists()) {
        Seam::current().showWorkWindow(theDashboard.peek());
        return *theDashboard.peek();
    }
    frmTest &dashboard = theDashboard.get();
    Seam::current().showWorkWindow(&dashboard);
    // At the login the main window shows after its load. Its first paint
    // fills the whole screen, which takes several times as long while the
    // counts' threads run beside it, so they start once it is done.
    dashboard.m_waitsForPaint = !dashboard.window()->isVisible();
    // After m_waitsForPaint is set, because beside reads it for the counts started here.
    dashboard.Form_Load();
    return dashboard;
}

bool frmTest::isLoaded()
{
    return theDashboard.exists();
}

// Registers one run of a panel and returns the function that delivers its outcome. Call it on the
// interface thread, as it changes the counters without a lock. The function returned has to be
// called exactly once, on failure too: only that call lowers m_pending, and without it
// FinishCounts would go on waiting.
frmTest::Arrival frmTest::arrival(int panel)
{
    // Makes older runs of the panel stale. If a date changes twice quickly, the runs carry say 4
    // and 5; when 4 arrives the panel stands at 5, and its result is dropped.
    const int generation = ++m_generation[panel];
    const int action = m_action;
    ++m_pending;
    // Only the user-interface thread ever looks at the window pointer.
    const auto self = std::make_shared<QPointer<frmTest>>(this);
    // The copies of generation and action keep the values of the start, to be compared with the
    // window's values at arrival.
    return [=](Shown shown, std::exception_ptr failure) {
        Mod_DataManager::PostToInterface([=] {
            frmTest *window = self->data();
            if (!window)
                return;
            // Before the generation is compared, so that a stale run is counted off as well.
            --window->m_pending;
            if (generation == window->m_generation[panel]) {
                if (!failure) {
                    // Called only without a failure, which is why a failing run may pass an empty
                    // function.
                    shown(*window);
                } else if (window->m_failedAction != action) {
                    // Noted before the message shows, because other arrivals may be handled while
                    // it is open. Form_Load starts nine counts under one action; if all fail, the
                    // first one reports and the other eight stay silent.
                    window->m_failedAction = action;
                    RunCommand([&] { std::rethrow_exception(failure); });
                }
            }
            // A message shown above may have outlived the window.
            if (frmTest *still = self->data(); still && still->m_pending == 0)
                emit still->countsFinished();
        });
    };
}

// Runs work on a pool thread with a reader connection and delivers its result through arrival.
// work must not touch widgets; it returns a closure that does so later on the interface thread.
void frmTest::aside(int panel, std::function<Shown(const Database &)> work)
{
    // Registered now even if beside keeps the start for later, so a kept count already counts as
    // pending and a newer one of the panel replaces it.
    const Arrival arrive = arrival(panel);
    using Mod_DataManager::Readers;
    // Fetched on the calling thread; the task carries its own copy.
    const Database::CopySettings connection
        = Mod_DataManager::ReaderSettings(Readers::DesktopCounts);
    beside([=, work = std::move(work)] {
        Mod_DataManager::Pool(Readers::DesktopCounts).start([=] {
            Shown shown;
            std::exception_ptr failure;
            try {
                // No connection is reported by a false return. Throwing here sends it the same way
                // as an error raised by the statements.
                if (!Mod_DataManager::OnThreadReader(
                        connection, [&](Database &db) { shown = work(db); }))
                    throw DbError(u"数据库打开出错"_s);
            } catch (const std::exception &) {
                failure = std::current_exception();
            }
            arrive(shown, failure);
        });
    });
}

// Either runs start at once on the calling thread or keeps it in m_kept until startKept. start
// itself should only hand work to a pool, since it runs on the interface thread.
void frmTest::beside(std::function<void()> start)
{
    if (m_waitsForPaint)
        m_kept.push_back(std::move(start));
    else
        start();
}

void frmTest::startKept()
{
    // Cleared first, so that counts begun from now on start directly and later paints queue
    // nothing more.
    m_waitsForPaint = false;
    // Takes the list out of m_kept before running it. Several paints may have queued this call,
    // and FinishCounts makes it too; a second run finds the list empty and starts nothing twice.
    for (const auto &start : std::exchange(m_kept, {}))
        start();
}

void frmTest::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Once this paint and the rest of the window's are done.
    if (m_waitsForPaint)
        QMetaObject::invokeMethod(this, &frmTest::startKept, Qt::QueuedConnection);
}

void frmTest::FinishCounts()
{
    // Kept counts are already in m_pending but do not run before the first paint. Without this
    // start the wait below could last for a paint that does not come.
    startKept();
    // countsFinished is emitted only when an arrival brings m_pending to 0, so with nothing
    // pending the loop would have no signal to end it.
    if (m_pending == 0)
        return;
    // The window keeps painting meanwhile and the thread sleeps between
    // events; the operator's input waits.
    QEventLoop wait;
    connect(this, &frmTest::countsFinished, &wait, &QEventLoop::quit);
    // If the window is deleted during the wait, the arrivals return without emitting
    // countsFinished; this ends the loop instead.
    connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
    // Nothing of the window is touched after this, as it may be gone by then.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// Sets the dates quietly, then starts the nine counts as one action. It returns before the figures
// are in; FinishCounts waits for them.
void frmTest::Form_Load()
{
    const QDate t = today();
    const QDate month = firstOfMonth();
    // The due lines run up to today, ending contracts and reminders from today to 30 days ahead,
    // the indicators from the first of the month and the chart from 1 January. On 17 May the
    // reminders cover 17 May to 16 June.
    const std::pair<int, QDate> dates[] = {{1, QDate(2006, 9, 6)}, {2, t}, {5, t},
        {6, t.addDays(30)}, {9, month}, {10, t}, {11, month}, {12, t}, {7, month}, {8, t}, {3, t},
        {4, t.addDays(30)}, {13, QDate(t.year(), 1, 1)}, {14, t}};
    for (const auto &[n, date] : dates) {
        // Otherwise a date set here could call DTPicker_Change and start a count on a range that
        // is only half set.
        const QSignalBlocker quiet(DTPicker[n]);
        DTPicker[n]->setValue(date);
    }
    {
        const QSignalBlocker quiet1(Combo1), quiet2(Combo2);
        Combo1->setCurrentIndex(0);
        Combo2->setCurrentIndex(0);
        // Set by hand to match the first entry of Combo2, since Combo2_Click does not run here.
        m_chartType = 1;
    }
    Label31->setText(gSysTitle);
    // Once for the whole load, so that its counts share one failure message.
    startAction();
    GetCount_SFKDQ();
    GetCount_JSJE();
    GetCount_FHJL();
    GetCount_HTKSBWTX();
    GetSum_JYQKKPI();
    GetSum_CZWCQKKPI();
    GetCount_HTZJQKKPI();
    GetCount_HTDQ();
    // Kind 0 matches the first entry of Combo1 chosen above.
    GetTB_HTTB(0);
}

// Both pickers of a pair recount the same panel, as the query takes the whole range.
void frmTest::DTPicker_Change(int n)
{
    // A new action, so a failure is reported again even if the last one was too.
    startAction();
    {
        switch (n) {
        case 1:
        case 2:
            GetCount_SFKDQ();
            break;
        case 3:
        case 4:
            GetCount_HTDQ();
            break;
        case 5:
        case 6:
            GetCount_HTKSBWTX();
            break;
        case 7:
        case 8:
            GetCount_HTZJQKKPI();
            break;
        case 9:
        case 10:
            GetSum_JYQKKPI();
            break;
        case 11:
        case 12:
            GetSum_CZWCQKKPI();
            break;
        // Pickers 13 and 14: the chart keeps the statistic chosen in Combo1.
        default:
            GetTB_HTTB(Combo1->currentIndex());
            break;
        }
    }
}

// Red text for a count above 0, black for 0. The colour goes into a copy of the button's own
// palette, so its other colours stay.
void frmTest::setCount(int n, const QString &caption, qint64 count)
{
    StyledButton *button = CurtButton[n];
    button->setText(caption);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, count > 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    button->setPalette(p);
}

void frmTest::GetCount_SFKDQ()
{
    // The dates are read here because the worker must not touch the pickers; it gets the finished
    // query.
    const Dashboard::CountQuery due
        = Dashboard::DueLines(DTPicker[1]->value(), DTPicker[2]->value());
    // Makes the closure for both ways of counting below, so they show the same texts.
    const auto show = [](qint64 receivable, qint64 payable) -> Shown {
        return [=](frmTest &w) {
            w.setCount(
                1, u"到期合同未收款 "_s + QString::number(receivable) + u" 笔"_s, receivable);
            w.setCount(2, u"到期合同未付款 "_s + QString::number(payable) + u" 笔"_s, payable);
        };
    };
    // One statement on one reader gives both counts when the operator's scope limits the
    // contracts.
    if (!Dashboard::CountDueLinesInParts()) {
        aside(DuePanel, [due, show](const Database &db) -> Shown {
            const auto [receivable, payable] = Dashboard::CountByDirection(due, db);
            return show(receivable, payable);
        });
        return;
    }
    // Hundreds of thousands of lines for an operator who sees every contract:
    // counted in parts by ranges of their contracts, side by side, and added up.
    const Arrival arrive = arrival(DuePanel);
    // Goes round aside, since the split sum uses a pool and reader settings of its own; arrival
    // and beside apply as for the other counts.
    beside([arrive, show, due] {
        using Mod_DataManager::Readers;
        Mod_DataManager::StartSplitSum(Mod_DataManager::Pool(Readers::DesktopParts),
            Mod_DataManager::ReaderSettings(Readers::DesktopParts), Dashboard::DueLinesInParts(due),
            Mod_DataManager::MaxThreadsOf(Readers::DesktopParts),
            [arrive, show](const Mod_DataManager::SplitSumOutcome &o) {
                if (o.error) {
                    // The empty function is not called, as arrival looks at the failure first.
                    arrive({}, std::make_exception_ptr(DbError(*o.error)));
                    return;
                }
                // The figures come in the order of the statement's columns, receiving before
                // paying. With any other number of figures both counts show 0.
                const qint64 receivable = o.figures.size() == 2 ? o.figures[0] : 0;
                const qint64 payable = o.figures.size() == 2 ? o.figures[1] : 0;
                arrive(show(receivable, payable), nullptr);
            });
    });
}

// One count on one button; the ending contracts' button opens only what it counted.
void frmTest::countOn(int panel, int button, const Dashboard::CountQuery &query,
    const QString &prefix, const QString &unit)
{
    // The copying capture takes the query and the texts themselves although they came as
    // references, so the task does not depend on the caller's temporaries.
    aside(panel, [=](const Database &db) -> Shown {
        const qint64 count = Dashboard::Count(query, db);
        return [=](frmTest &w) {
            w.setCount(button, prefix + QString::number(count) + unit, count);
            if (button == 3)
                w.CurtButton[3]->setEnabled(count > 0);
        };
    });
}

// Takes no dates, so no picker restarts it; in this window Form_Load does.
void frmTest::GetCount_JSJE()
{
    countOn(SettlementsPanel, 6, Dashboard::PendingSettlements(), u"待审金额结算 "_s, u" 笔"_s);
}

void frmTest::GetCount_FHJL()
{
    countOn(DeliveriesPanel, 7, Dashboard::PendingDeliveries(), u"待审发货记录 "_s, u" 条"_s);
}

// CurtButton_Click builds the same query for its list. The two have to stay alike, or the list
// would differ from the number on the button.
void frmTest::GetCount_HTDQ()
{
    countOn(EndingPanel, 3, Dashboard::EndingContracts(DTPicker[3]->value(), DTPicker[4]->value()),
        u"到期合同 "_s, {});
}

// Two statements in one run: both buttons change together, and if either statement fails both keep
// their old text.
void frmTest::GetCount_HTKSBWTX()
{
    const QDate from = DTPicker[5]->value(), to = DTPicker[6]->value();
    const Dashboard::CountQuery reminders = Dashboard::ContractReminders(from, to);
    const Dashboard::CountQuery followUps = Dashboard::CustomerFollowUps(from, to);
    aside(MemoPanel, [reminders, followUps](const Database &db) -> Shown {
        const qint64 r = Dashboard::Count(reminders, db);
        const qint64 f = Dashboard::Count(followUps, db);
        return [=](frmTest &w) {
            w.setCount(4, u"合同备忘提醒 "_s + QString::number(r), r);
            w.setCount(5, u"客商备忘提醒 "_s + QString::number(f), f);
        };
    });
}

// The indicators build their conditions beside the window from the row
// visibility, which only the login sets, before any dashboard exists.
void frmTest::indicator(int panel, int firstPicker,
    Dashboard::IndicatorTexts (*compute)(const QDate &, const QDate &, const Database &),
    QLabel *frmTest::*totals, QLabel *frmTest::*ratio)
{
    // The end date sits in the picker after firstPicker, as datesRow laid them out.
    const QDate from = DTPicker[firstPicker]->value(), to = DTPicker[firstPicker + 1]->value();
    aside(panel, [=](const Database &db) -> Shown {
        const Dashboard::IndicatorTexts texts = compute(from, to, db);
        // totals and ratio are member pointers, applied to the window that is there at arrival;
        // the worker holds no label.
        return [=](frmTest &w) {
            (w.*totals)->setText(texts.totals);
            (w.*ratio)->setText(texts.ratio);
        };
    });
}

void frmTest::GetSum_JYQKKPI()
{
    indicator(
        BusinessPanel, 9, &Dashboard::BusinessIndicator, &frmTest::Label22, &frmTest::Label21);
}

void frmTest::GetSum_CZWCQKKPI()
{
    indicator(OutputPanel, 11, &Dashboard::OutputIndicator, &frmTest::Label27, &frmTest::Label26);
}

void frmTest::GetCount_HTZJQKKPI()
{
    indicator(FundsPanel, 7, &Dashboard::FundsIndicator, &frmTest::Label19, &frmTest::Label20);
}

// Button 3 opens the contract list; the others open a report with the terms of their count.
void frmTest::CurtButton_Click(int n)
{
    if (n == 3) {
        // Stays false when the check itself fails, and RunCommand then returns false as well; both
        // ways end here.
        bool allowed = false;
        if (!RunCommand([&] { allowed = Pub_Common::CheckPurview(StatisticsPurview); }) || !allowed)
            return;
        // Every contract the button counted, on one page; the list's own page
        // and filter stay as they were.
        const Dashboard::CountQuery ending
            = Dashboard::EndingContracts(DTPicker[3]->value(), DTPicker[4]->value());
        frmContractList &list = frmContractList::instance();
        // A variable of its own for this load, apart from the list's paging.
        qint32 page = 1;
        if (!RunCommand([&] {
                Mod_DataManager::LoadContractList(ending.where, list.grid(), 0, page, false);
            }))
            return;
        list.Toolbar2_ButtonClick(1);
        list.setWindowTitle(u"合同管理"_s);
        Seam::current().showWorkWindow(&list);
        list.setFocus();
        return;
    }
    // The count's terms travel without its period: the report applies the
    // period of its pickers to the same date column, so it first lists what
    // was counted and, for other dates, what those dates hold.
    ReportRequest request;
    QString caption;
    switch (n) {
    case 1:
    case 2:
        // Button 1 takes the receiving lines and button 2 the paying ones; the report and its
        // caption are the same for both.
        request = {
            u"ysyf"_s, DTPicker[1]->value(), DTPicker[2]->value(), Dashboard::DueLineTerms(n == 1)};
        caption = u"未收(付)款汇总表"_s;
        break;
    case 4:
    case 5:
        request = {n == 4 ? u"httx"_s : u"kstx"_s, DTPicker[5]->value(), DTPicker[6]->value(),
            n == 4 ? Dashboard::ContractReminderTerms() : Dashboard::CustomerFollowUpTerms()};
        caption = n == 4 ? u"合同备忘提醒报表"_s : u"客商备忘提醒报表"_s;
        break;
    case 6:
    case 7:
        // The pending records of every date, as counted; the pickers show the
        // month so far for a re-query of the month.
        request = {n == 6 ? u"dsjejs"_s : u"dsfhjl"_s, firstOfMonth(), today(),
            (n == 6 ? Dashboard::PendingSettlements() : Dashboard::PendingDeliveries()).where,
            false};
        caption = n == 6 ? u"待审金额结算汇总表"_s : u"待审发货记录汇总表"_s;
        break;
    default:
        return;
    }
    OpenReport(request, caption);
}

// Another statistic needs new data, so this starts a count, while the chart type alone is handled
// by Combo2_Click.
void frmTest::Combo1_Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    startAction();
    GetTB_HTTB(Combo1->currentIndex());
}

// Redraws the data already in m_chart without a query. A chart still being counted is drawn in the
// new type too, since drawChart reads m_chartType when it arrives.
void frmTest::Combo2_Click()
{
    m_chartType = int(Combo2->selectedItemData());
    drawChart();
}

void frmTest::GetTB_HTTB(int kind)
{
    // Also stops the -1 that Combo1 gives when nothing is selected.
    if (kind < 0 || kind >= Dashboard::ChartKinds)
        return;
    const QDate from = DTPicker[13]->value(), to = DTPicker[14]->value();
    aside(ChartPanel, [kind, from, to](const Database &db) -> Shown {
        // Shared, because a std::function has to be copyable and this way its copies do not copy
        // the data.
        auto data
            = std::make_shared<Dashboard::ChartData>(Dashboard::ChartStatistic(kind, from, to, db));
        return [data](frmTest &w) {
            // Moves the data out, so this closure can be run once only, which is what arrival
            // does.
            w.m_chart = std::make_unique<Dashboard::ChartData>(std::move(*data));
            w.drawChart();
        };
    });
}

// Builds a new chart from m_chart and swaps it for the shown one. It runs on arrival and on a
// change of type, and does nothing before the first data is in.
void frmTest::drawChart()
{
    if (!m_chart)
        return;
    const Dashboard::ChartData &data = *m_chart;
    auto *chart = new QChart;
    chart->setTitle(data.title);
    chart->legend()->setVisible(true);
    if (m_chartType == 14) {
        // One pie per column, side by side.
        const qsizetype pies = data.values.size();
        for (qsizetype c = 0; c < pies; ++c) {
            auto *pie = new QPieSeries;
            pie->setName(data.columns.value(c));
            for (qsizetype r = 0; r < data.rows.size(); ++r) {
                // A slice needs a value above 0; missing and zero values are left out of the pie.
                if (const auto v = data.values[c].value(r); v && *v > 0)
                    pie->append(data.rows[r], *v);
            }
            pie->setPieSize(pies > 1 ? 0.45 : 0.7);
            // The middle of the pie's share of the width: one pie sits at 0.5, two at 0.25 and
            // 0.75.
            pie->setHorizontalPosition((2.0 * c + 1) / (2.0 * pies));
            chart->addSeries(pie);
        }
    } else {
        auto *categories = new QBarCategoryAxis;
        categories->append(data.rows);
        // A year of months only fits standing upright.
        if (data.rows.size() > 6)
            categories->setLabelsAngle(-90);
        auto *values = new QValueAxis;
        // The chart takes ownership of the axes. They have to be in the chart before a series is
        // attached to them.
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        double top = 0;
        if (m_chartType == 3) {
            for (qsizetype c = 0; c < data.values.size(); ++c) {
                auto *line = new QLineSeries;
                line->setName(data.columns.value(c));
                for (qsizetype r = 0; r < data.rows.size(); ++r) {
                    // A month without a value gets no point, and the line joins its neighbours
                    // directly. The x value is the row's index, which is its place on the category
                    // axis.
                    if (const auto v = data.values[c].value(r)) {
                        line->append(double(r), *v);
                        top = std::max(top, *v);
                    }
                }
                // Before attachAxis, which needs the series to be in the chart.
                chart->addSeries(line);
                line->attachAxis(categories);
                line->attachAxis(values);
            }
        } else {
            auto *bars = new QBarSeries;
            for (qsizetype c = 0; c < data.values.size(); ++c) {
                auto *set = new QBarSet(data.columns.value(c));
                for (qsizetype r = 0; r < data.rows.size(); ++r) {
                    // Bars are matched to categories by position, so a missing value has to go in
                    // as 0; leaving it out would shift the later bars to the left.
                    const double v = data.values[c].value(r).value_or(0.0);
                    *set << v;
                    top = std::max(top, v);
                }
                bars->append(set);
            }
            chart->addSeries(bars);
            bars->attachAxis(categories);
            bars->attachAxis(values);
        }
        // Counts get an axis whose ticks all fall on whole numbers, as the label format shows no
        // decimals.
        if (data.counts) {
            const Dashboard::CountAxisScale scale = Dashboard::CountAxis(top);
            values->setRange(0, double(scale.top));
            values->setTickCount(scale.tickCount);
            values->setLabelFormat(u"%d"_s);
        } else {
            // A tenth of room above the largest amount, 2200 for 2000. With no amount above 0 the
            // axis ends at 1, so the range is not empty.
            values->setRange(0, top > 0 ? top * 1.1 : 1);
        }
    }
    // Fetched before setChart, which releases the old chart to the caller; without the delete each
    // redraw would leave one behind.
    QChart *previous = MSChart1->chart();
    MSChart1->setChart(chart);
    delete previous;
}

// Only the banner follows the window's width; the panels keep their places and sizes.
void frmTest::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Picture8->resize(width(), Picture8->height());
}
