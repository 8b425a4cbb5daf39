// The desktop as the operator waits for it after logging in, on the
// generated database of 1,000,000 contracts, for a manager (/0) and a
// department operator (/1):
//   login/N         from the password's Return to the last figure of the
//                   desktop painted in the shown main window (every count,
//                   every indicator and the chart), with the time the main
//                   window first painted (window_ms), the longest stretch
//                   without a turn of the event loop and the longest while the
//                   password is checked (check_frozen_ms); each sample is the first
//                   login of a fresh process started as the program starts
//                   (the bench runs itself with --login-child), on a real
//                   window system: the display given, else an Xvfb of the
//                   bench's own when one is installed, else offscreen;
//   bareParallel/N  the best statements for the same figures, side by side,
//                   each on a connection of its own that its thread keeps, as
//                   the window's threads keep theirs;
//   bareSplit/N     the same with the due lines' count in parts by contract
//                   ranges, as the window takes it;
//   *_cold/N        the same at the first open of the day: every thread of the
//                   program's pools and of the bare side ended with its
//                   connection, the main connection closed, the file, its -wal
//                   and its -shm dropped from the OS cache (what stays resident
//                   is printed), the main connection opened again as the
//                   program's start does;
//   product/S/N     one of the window's statements on its own, on a reader's
//                   connection like the window's (the due lines in parts);
//   bare/S/N        the bare statement for the same figure on the same
//                   connection.
// Times are medians of repetitions. The figures of both sides are printed
// once; the painted figures (the counts, the indicators' texts and the
// chart's bars) must equal the bare statements' ones, or the bench fails. It
// fails too when the median of a login's longest stall while the password is
// checked exceeds CheckStallBoundMs: the window must keep turning meanwhile.
//
// The database is shared with the other benchmarks through ZENTARO_BENCH_DATA
// (made there when missing); ZENTARO_BENCH_CONTRACTS picks a smaller one. The
// bench sets the two operators' passwords in it, and the program's start adds
// its indexes: give it a copy.
#include "bench/BenchDesktop.h"
#include "bench/ColdCache.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/GuardedApplication.h"
#include "core/Mod_Main.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/common/Settings.h"
#include "core/loaders/Aside.h"
#include "core/loaders/SplitSum.h"
#include "core/schema/CreateDatabase.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DiskSettings.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/StyledButton.h"
#include "shell/AppTitle.h"
#include "shell/frmLogin.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "shell/frmTest.h"
#include "shell/frmTestCounts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString Password = u"bench1"_s;

// The longest stretch without a turn of the event loop that the login may
// take while the password is checked (the median of a run's logins).
constexpr double CheckStallBoundMs = 50;

QString databaseFile()
{
    const qint64 n = std::max(1, qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS"));
    const qint64 wanted = qEnvironmentVariableIsSet("ZENTARO_BENCH_CONTRACTS") ? n : 1000000;
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    return folder + u"/contracts-%1.db"_s.arg(wanted);
}

// The program's start: the main connection opened, the journal and the
// indexes as the program leaves them.
void openMain()
{
    const QString file = databaseFile();
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, file, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    DiskSettings::applyJournal(gConn, file);
}

void openGenerated()
{
    if (gConn.isOpen())
        return;
    const QString file = databaseFile();
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(file));
        GeneratorOptions options;
        options.contracts = std::max(1, qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS"));
        if (!qEnvironmentVariableIsSet("ZENTARO_BENCH_CONTRACTS"))
            options.contracts = 1000000;
        options.password = PasswordHash::generate();
        QString error;
        if (!GenerateDatabaseFile(file, options, nullptr, &error))
            qFatal("%s", qPrintable(error));
    }
    openMain();
    SettledTotals::addIfMissing(gConn);
    CreateDatabase::addMissingIndexes(gConn);
}

// The account of operator 0 (a manager) or 1 (the first operator of a
// department other than 0 and -1).
QString accountOf(int who)
{
    if (who == 0)
        return u"Admin"_s;
    QSqlQuery q
        = gConn.query(u"SELECT Zh FROM T_User WHERE BmID NOT IN ('0','-1') ORDER BY ID LIMIT 1"_s);
    if (!q.next())
        qFatal("no department operator");
    return q.value(0).toString();
}

// The logged-in state as the login leaves it, for the statements timed alone.
void asOperator(int who)
{
    openGenerated();
    QSqlQuery q
        = gConn.query(u"SELECT Zh, IsManager, BmID FROM T_User WHERE Zh=?"_s, {accountOf(who)});
    if (!q.next())
        qFatal("no such operator");
    gUserAccount = q.value(0).toString();
    gIsManager = q.value(1).toInt() != 0;
    gUserDeptID = q.value(2).isNull() ? QString() : q.value(2).toString();
    Pub_Common::SetScopes(Pub_Common::BuildScopes(gIsManager, gUserDeptID, gUserAccount));
}

// One figure of the first screen: the window's own statement and the bare one.
struct Statement {
    const char *name;
    std::function<QString(const Database &)> product;
    QString sql;
    QVariantList binds;
    bool customer = false;
};

// The dates the window's load sets.
struct Dates {
    QDate today = QDate::currentDate();
    QDate month {today.year(), today.month(), 1};
    QDate since2006 {2006, 9, 6};
    QDate yearStart {today.year(), 1, 1};
};

QDateTime start(const QDate &day)
{
    return {day, QTime(0, 0)};
}

QString pairText(std::pair<qint64, qint64> p)
{
    return QString::number(p.first) + u'/' + QString::number(p.second);
}

// Built for the operator whose scope is set.
QList<Statement> statements()
{
    const Dates d;
    const QDateTime dayAfter = start(d.today.addDays(1));
    const QDateTime in30 = start(d.today.addDays(31));
    const QString scope = u" AND ("_s + gContractScope.clause + u')';
    const QString customers = u" AND ("_s + gCustomerScope.clause + u')';
    const QString lines
        = u"T_Contract JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID"_s;
    const QString cents = u"SUM(CAST(ROUND(%1*100) AS INTEGER))"_s;
    using namespace Dashboard;
    const auto texts
        = [](const IndicatorTexts &t) -> QString { return t.totals + u" | "_s + t.ratio; };
    return {
        {"due_lines",
            // In parts side by side where the window takes it so.
            [=](const Database &db) {
                if (!CountDueLinesInParts())
                    return pairText(CountByDirection(DueLines(d.since2006, d.today), db));
                const std::vector<qint64> f
                    = Mod_DataManager::SplitSum(
                        Mod_DataManager::Pool(Mod_DataManager::Readers::DesktopParts),
                        Mod_DataManager::ReaderSettings(Mod_DataManager::Readers::DesktopParts),
                        DueLinesInParts(DueLines(d.since2006, d.today)),
                        Mod_DataManager::MaxThreadsOf(Mod_DataManager::Readers::DesktopParts));
                return pairText({f.at(0), f.at(1)});
            },
            u"SELECT SUM(IFNULL(T_Contract.SFLX=10,0)), SUM(NOT IFNULL(T_Contract.SFLX=10,0)) FROM "_s
                + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=0 AND "
                  "ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2) AND "
                  "+T_ContractSZ.Ysyfrq>=? AND +T_ContractSZ.Ysyfrq<?"_s
                + scope,
            {start(d.since2006), dayAfter}},
        {"pending_settlements",
            [](const Database &db) { return QString::number(Count(PendingSettlements(), db)); },
            u"SELECT COUNT(*) FROM "_s + lines
                + u" WHERE ROUND(T_ContractSZ.Sssfje,2)<>0 AND T_Contract.ISSP=1 AND "
                  "T_ContractSZ.ISSP=0 AND "
                  "ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2)"_s
                + scope,
            {}},
        {"pending_deliveries",
            [](const Database &db) { return QString::number(Count(PendingDeliveries(), db)); },
            u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractFHXX ON "
            "T_Contract.ID=T_ContractFHXX.Contract_ID WHERE T_Contract.ISSP=1 AND "
            "T_ContractFHXX.ISSP=0"_s
                + scope,
            {}},
        {"contract_reminders",
            [=](const Database &db) {
                return QString::number(Count(ContractReminders(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractTx ON "
            "T_Contract.ID=T_ContractTx.Contract_ID WHERE T_Contract.ISSP=1 AND Txrq>=? AND "
            "Txrq<?"_s
                + scope,
            {start(d.today), in30}},
        {"customer_follow_ups",
            [=](const Database &db) {
                return QString::number(Count(CustomerFollowUps(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Customer JOIN T_CustomerJL ON "
            "T_Customer.ID=T_CustomerJL.Customer_ID WHERE IsTx=1 AND DayTx>=? AND DayTx<?"_s
                + customers,
            {start(d.today), in30}, true},
        {"business_indicator",
            [=](const Database &db) { return texts(BusinessIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"IIF(SFLX=10,ZJE,0)"_s) + u", "_s
                + cents.arg(u"IIF(SFLX=10,0,ZJE)"_s)
                + u" FROM T_Contract WHERE ISSP=1 AND QDRQ>=? AND QDRQ<?"_s + scope,
            {start(d.month), dayAfter}},
        // The output and what is settled on it, in one bare statement.
        {"output_indicator",
            [=](const Database &db) { return texts(OutputIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"ZJE"_s) + u", SUM((SELECT "_s + cents.arg(u"Sssfje"_s)
                + u" FROM T_ContractSZ WHERE Contract_ID=T_Contract.ID))"
                  " FROM T_Contract WHERE ISSP=1 AND SFLX=10 AND QDRQ>=? AND QDRQ<?"_s
                + scope,
            {start(d.month), dayAfter}},
        {"funds_indicator",
            [=](const Database &db) { return texts(FundsIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"IIF(SFLX=10,Sssfje,0)"_s) + u", "_s
                + cents.arg(u"IIF(SFLX=10,0,Sssfje)"_s) + u" FROM "_s + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=1 AND Sssfrq>=? AND Sssfrq<?"_s
                + scope,
            {start(d.month), dayAfter}},
        {"ending_contracts",
            [=](const Database &db) {
                return QString::number(Count(EndingContracts(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Contract WHERE ISSP=1 AND ISGD=0 AND JSRQ>=? AND JSRQ<?"_s
                + scope,
            {start(d.today), in30}},
        {"chart_status",
            [=](const Database &db) {
                const ChartData c = ChartStatistic(0, d.yearStart, d.today, db);
                return c.rows.join(u',');
            },
            u"SELECT HTZT, COUNT(*), MAX(d.MC) FROM T_Contract LEFT JOIN T_DataDictionary d ON "
            "d.ID=HTZT WHERE T_Contract.ISSP=1 AND T_Contract.ADDTIME>=? AND "
            "T_Contract.ADDTIME<?"_s
                + scope + u" GROUP BY HTZT ORDER BY HTZT"_s,
            {start(d.yearStart), dayAfter}},
    };
}

// Every value of every row, so that nothing is skipped unread.
QString runBare(const Database &db, const Statement &s, const QVariantList &more = {})
{
    QSqlQuery q = db.query(
        s.sql, s.binds + (s.customer ? gCustomerScope.binds : gContractScope.binds) + more);
    const int columns = q.record().count();
    QStringList values;
    while (q.next())
        for (int i = 0; i < columns; ++i)
            values << q.value(i).toString();
    return values.join(u',');
}

std::unique_ptr<Database> reader()
{
    auto db = std::make_unique<Database>();
    if (!db->openCopy(Mod_DataManager::ReaderSettings(Mod_DataManager::Reads::Lookups)))
        qFatal("no reader's connection");
    return db;
}

enum Cache { Warm, Cold };

QThreadPool &barePool()
{
    static QThreadPool pool;
    return pool;
}

// Every connection of the program's and of the bare side ends, with the
// thread that keeps it: a login's process then meets the file alone.
void closeEverything()
{
    barePool().waitForDone();
    Pub_Common::CloseConnection();
}

// The first open of the day: every connection ends; the file, its log and its
// shared memory leave the OS cache; the main connection opens again as the
// program's start opens it.
void dropCache()
{
    closeEverything();
    BenchCold::dropFromCache(databaseFile());
    BenchCold::printResident("after the drop", databaseFile());
    openMain();
}

QByteArray loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

// Notes when each figure of the desktop was painted with the text it shows:
// a paint is stamped once the repaint it belongs to is done (the turn after
// it), and a figure counts as painted at its first paint with its final text.
class PaintWatch : public QObject {
public:
    PaintWatch()
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    // The start of now() on the system's monotonic clock, in ms, for a watcher
    // of the screen outside the process.
    double reference() const { return double(m_clock.msecsSinceReference()); }
    void restart()
    {
        m_paints.clear();
        m_firstMainPaint = -1;
        m_maxGap = 0;
        m_checkGap = 0;
        m_checkEnd = -1;
        m_last = now();
    }
    double firstMainPaint() const { return m_firstMainPaint; }
    // When the figure's text was first painted; -1 when never.
    double paintedAt(const QWidget *w, const QString &text) const
    {
        for (const Paint &p : m_paints)
            if (p.widget == w && p.text == text && p.at >= 0)
                return p.at;
        return -1;
    }
    // The longest stretch between two events delivered by the event loop.
    double maxGap() const { return m_maxGap; }
    // The same while the password is checked: until the main window starts
    // loading, which it does once the check has passed; a stretch still
    // going on then counts up to that moment.
    double checkGap() const { return m_checkGap; }
    void tick()
    {
        const double t = now();
        m_maxGap = std::max(m_maxGap, t - m_last);
        if (m_checkEnd < 0)
            m_checkGap = std::max(m_checkGap, t - m_last);
        m_last = t;
    }

    static QString textOf(const QWidget *w)
    {
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->text();
        if (auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        if (auto *v = qobject_cast<const QChartView *>(w->parentWidget()))
            return QString::number(quintptr(v->chart()));
        return {};
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The load sends its first events at once (the window's title).
        if (m_checkEnd < 0 && frmMDIForm::isLoaded()) {
            m_checkEnd = now();
            m_checkGap = std::max(m_checkGap, m_checkEnd - m_last);
        }
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (m_firstMainPaint < 0 && qobject_cast<frmMDIForm *>(w->window())) {
            m_firstMainPaint = -2;
            QTimer::singleShot(0, this, [this] { m_firstMainPaint = now(); });
        }
        if (!isFigure(w))
            return false;
        const qsizetype i = m_paints.size();
        m_paints.push_back({w, textOf(w), -1});
        QTimer::singleShot(0, this, [this, i] {
            if (i < m_paints.size())
                m_paints[i].at = now();
        });
        return false;
    }

private:
    static bool isFigure(const QWidget *w)
    {
        const QString name = w->objectName();
        if (name.startsWith(u"CurtButton"_s) || name == u"Label19"_s || name == u"Label20"_s
            || name == u"Label21"_s || name == u"Label22"_s || name == u"Label26"_s
            || name == u"Label27"_s)
            return true;
        const QWidget *parent = w->parentWidget();
        return parent && parent->objectName() == u"MSChart1"_s;
    }
    struct Paint {
        const QWidget *widget;
        QString text;
        double at;
    };
    QElapsedTimer m_clock;
    QList<Paint> m_paints;
    double m_firstMainPaint = -1;
    double m_last = 0;
    double m_maxGap = 0;
    double m_checkGap = 0;
    double m_checkEnd = -1;
};

// The figure widgets of the desktop: the seven count buttons, the six
// indicator labels and the chart's viewport.
QList<QWidget *> figureWidgets(frmTest &d)
{
    QList<QWidget *> out;
    for (int n = 1; n <= 7; ++n)
        out << d.CurtButton[n];
    out << d.Label19 << d.Label20 << d.Label21 << d.Label22 << d.Label26 << d.Label27
        << d.MSChart1->viewport();
    return out;
}

// What the desktop shows: the counts in the buttons' order (receivable,
// payable, ending, reminders, follow-ups, pending settlements, pending
// deliveries), the indicators' texts (business, output, funds: totals, then
// ratio) and the chart's bars ("category=value").
struct Figures {
    QString counts;
    QStringList texts;
    QString chart;
    bool operator==(const Figures &) const = default;
};

QString bar(const QString &category, double value)
{
    return category + u'=' + QString::number(value, 'g', 17);
}

Figures shownFigures(frmTest &d)
{
    Figures f;
    QStringList counts;
    for (int n = 1; n <= 7; ++n) {
        QString digits;
        for (const QChar c : d.CurtButton[n]->text())
            if (c.isDigit())
                digits += c;
        counts << digits;
    }
    f.counts = counts.join(u',');
    for (const QLabel *l : {d.Label22, d.Label21, d.Label27, d.Label26, d.Label19, d.Label20})
        f.texts << l->text();
    QStringList bars;
    QChart *chart = d.MSChart1->chart();
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Horizontal);
    auto *categories = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    for (QAbstractSeries *series : chart->series())
        if (auto *b = qobject_cast<QBarSeries *>(series))
            for (const QBarSet *set : b->barSets())
                for (int i = 0; i < set->count(); ++i)
                    bars << bar(categories ? categories->at(i) : QString(), set->at(i));
    f.chart = bars.join(u',');
    return f;
}

// The same figures from the bare statements, for the operator whose scope is
// set; the texts are made from the bare sums by the window's own rules.
Figures bareFigures()
{
    const auto db = reader();
    QHash<QString, QStringList> v;
    Figures f;
    for (const Statement &s : statements()) {
        if (qstrcmp(s.name, "chart_status") == 0) {
            QSqlQuery q = db->query(s.sql, s.binds + gContractScope.binds);
            QStringList bars;
            while (q.next())
                bars << bar(q.value(2).toString() + u'(' + q.value(1).toString() + u')',
                    q.value(1).toDouble());
            f.chart = bars.join(u',');
            continue;
        }
        v.insert(QString::fromLatin1(s.name), runBare(*db, s).split(u','));
    }
    const auto value
        = [&](const char *name, int i) { return v.value(QString::fromLatin1(name)).value(i); };
    f.counts
        = QStringList {value("due_lines", 0), value("due_lines", 1), value("ending_contracts", 0),
            value("contract_reminders", 0), value("customer_follow_ups", 0),
            value("pending_settlements", 0), value("pending_deliveries", 0)}
              .join(u',');
    const auto cents = [&](const char *name, int i) { return value(name, i).toLongLong(); };
    using namespace Dashboard;
    for (const IndicatorTexts &t :
        {BusinessTexts(cents("business_indicator", 0), cents("business_indicator", 1)),
            OutputTexts(cents("output_indicator", 0), cents("output_indicator", 1)),
            FundsTexts(cents("funds_indicator", 0), cents("funds_indicator", 1))})
        f.texts << t.totals << t.ratio;
    return f;
}

Figures expectedOf[2];
QString accounts[2];

// The differences, one line each; empty when the figures agree.
QStringList differences(const Figures &shown, const Figures &bare)
{
    QStringList out;
    if (shown.counts != bare.counts)
        out << u"counts: painted "_s + shown.counts + u", bare "_s + bare.counts;
    for (qsizetype i = 0; i < std::max(shown.texts.size(), bare.texts.size()); ++i)
        if (shown.texts.value(i) != bare.texts.value(i))
            out << u"indicator text %1: painted \"%2\", bare \"%3\""_s.arg(i)
                       .arg(shown.texts.value(i), bare.texts.value(i))
                       .replace(u'\n', u' ');
    if (shown.chart != bare.chart)
        out << u"chart: painted "_s + shown.chart + u", bare "_s + bare.chart;
    return out;
}

int mismatches = 0;

// The longest stalls while the password was checked, per run and operator.
std::map<std::string, std::vector<double>> checkStalls;

// One login in this process, as the operator meets it: the program's start
// on the workstation folder ZENTARO_HOME, the login window with the account
// and the password typed, the Return timed to the last figure of the desktop
// painted. Prints the times and the painted figures as one line of JSON.
int loginChild(const QString &account)
{
    Desktop::install(std::make_unique<BenchDesktop>(BenchDesktop::OnMessage::EndTheRun));
    Seam::install(std::make_unique<MainWindowSeam>());
    Mod_Main::Main();
    frmLogin *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmLogin *>(w))
            form = l;
    if (!form || !QTest::qWaitForWindowExposed(form))
        qFatal("the login window was not shown");
    form->User->setText(account);
    form->Pwd->setText(Password);
    form->Pwd->setFocus();
    // The operator types the password: the start has settled by the Return.
    QTest::qWait(300);

    PaintWatch watch;
    QTimer ticker; // a turn of the event loop is due every 2 ms
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, &watch, [&] { watch.tick(); });
    watch.restart();
    ticker.start();
    const double start = watch.now();
    QCoreApplication::postEvent(
        form->Pwd, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(
        form->Pwd, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));

    // Every count in and every figure painted with its final text, or a minute gone.
    frmTest *desk = nullptr;
    double last = -1;
    QElapsedTimer limit;
    limit.start();
    while (last < 0 && limit.elapsed() < 60000) {
        // Sleeps until the next event (the ticker's at the latest): a wait that
        // spun would take a core from the counts beside the window.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!frmMDIForm::isLoaded())
            continue;
        desk = frmMDIForm::instance().findChild<frmTest *>();
        if (!desk || desk->isCounting())
            continue;
        last = 0;
        for (QWidget *w : figureWidgets(*desk)) {
            const double at = watch.paintedAt(w, PaintWatch::textOf(w));
            if (at < 0) {
                last = -1;
                break;
            }
            last = std::max(last, at);
        }
    }
    ticker.stop();
    if (last < 0)
        qFatal("a figure of the desktop was never painted");
    if (watch.checkGap() <= 0)
        qFatal("the end of the password's check was not seen");
    const Figures shown = shownFigures(*desk);
    const QJsonObject out {{u"login_ms"_s, last - start},
        {u"window_ms"_s, watch.firstMainPaint() - start}, {u"frozen_ms"_s, watch.maxGap()},
        {u"check_frozen_ms"_s, watch.checkGap()}, {u"return_at_ms"_s, watch.reference() + start},
        {u"platform"_s, QGuiApplication::platformName()}, {u"counts"_s, shown.counts},
        {u"texts"_s, QJsonArray::fromStringList(shown.texts)}, {u"chart"_s, shown.chart}};
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    // The program's end.
    frmMDIForm::endOfProgram();
    return 0;
}

// The environment of the logins' processes: their window system and workstation folder.
QProcessEnvironment loginEnvironment;

QJsonObject runLoginChild(int who)
{
    QProcess child;
    child.setProcessEnvironment(loginEnvironment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--login-child"_s, accounts[who]});
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        qFatal("the login's process failed (%d)", child.exitCode());
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject r = QJsonDocument::fromJson(lines.value(lines.size() - 1)).object();
    if (!r.contains(u"login_ms"_s))
        qFatal("the login's process said nothing");
    return r;
}

// One login: a fresh process started alone on the file (every connection of
// this one closed), for a cold one after the file has left the OS cache, for
// a warm one after a first untimed login has brought it in.
void login(benchmark::State &state, Cache cache)
{
    const int who = int(state.range(0));
    static bool warmedUp[2] = {};
    for (auto _ : state) {
        closeEverything();
        if (cache == Cold) {
            BenchCold::dropFromCache(databaseFile());
            BenchCold::printResident("at the start", databaseFile());
        } else if (!std::exchange(warmedUp[who], true)) {
            runLoginChild(who);
        }
        const QJsonObject r = runLoginChild(who);
        const double ms = r.value(u"login_ms"_s).toDouble();
        state.SetIterationTime(ms / 1000.0);
        state.counters["window_ms"] = r.value(u"window_ms"_s).toDouble();
        state.counters["max_frozen_ms"] = r.value(u"frozen_ms"_s).toDouble();
        const double checkFrozen = r.value(u"check_frozen_ms"_s).toDouble();
        state.counters["check_frozen_ms"] = checkFrozen;
        checkStalls[(cache == Cold ? "login_cold/" : "login/") + std::to_string(who)].push_back(
            checkFrozen);
        std::fprintf(stderr,
            "sample login%s/%d on %s: %.1f ms to the last figure, %.1f ms to the main window, "
            "%.1f ms the longest stall, %.1f ms while the password was checked; load %s\n",
            cache == Cold ? "_cold" : "", who, qPrintable(r.value(u"platform"_s).toString()), ms,
            r.value(u"window_ms"_s).toDouble(), r.value(u"frozen_ms"_s).toDouble(), checkFrozen,
            loadAverage().constData());
        Figures shown;
        shown.counts = r.value(u"counts"_s).toString();
        for (const QJsonValue t : r.value(u"texts"_s).toArray())
            shown.texts << t.toString();
        shown.chart = r.value(u"chart"_s).toString();
        if (const QStringList diff = differences(shown, expectedOf[who]); !diff.isEmpty()) {
            ++mismatches;
            for (const QString &d : diff)
                std::fprintf(stderr, "MISMATCH login/%d %s\n", who, qPrintable(d));
            state.SkipWithError("the painted figures differ from the bare statements'");
        }
    }
}

// The window system of the logins: the one the caller chose or the display
// given, else an Xvfb of the bench's own when one is installed, else the
// offscreen platform with a screen large enough for the whole desktop.
QString startXvfb(QProcess &server)
{
    const QString program = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (program.isEmpty())
        return {};
    for (int n = 90 + int(QCoreApplication::applicationPid() % 100); n < 300; ++n) {
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(n);
        if (QFileInfo::exists(socket) || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(n)))
            continue;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(program,
            {u":%1"_s.arg(n), u"-screen"_s, u"0"_s, u"1920x1080x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!server.waitForStarted())
            return {};
        for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(50);
        if (QFileInfo::exists(socket))
            return u":%1"_s.arg(n);
        server.kill();
        server.waitForFinished();
    }
    return {};
}

// The due lines' bare statement in parts by ranges of the contracts, the
// parts added up.
constexpr char DueLines[] = "due_lines";

// The bare statements side by side, each on a thread of a pool that keeps
// its connection from one round to the next, as the window's pool does;
// split: the due lines' count in as many parts as the window takes it.
void bareParallel(benchmark::State &state, Cache cache, bool split)
{
    asOperator(int(state.range(0)));
    const QList<Statement> list = statements();
    const Database::CopySettings settings
        = Mod_DataManager::ReaderSettings(Mod_DataManager::Reads::Lookups);
    QThreadPool &pool = barePool();
    const int parts = split ? std::max(2, QThread::idealThreadCount()) : 1;
    pool.setMaxThreadCount(int(list.size()) + parts - 1);
    pool.setExpiryTimeout(-1);
    const qint64 lastContract = gConn.scalar(u"SELECT MAX(ID) FROM T_Contract"_s).toLongLong();
    const std::vector<Mod_DataManager::SplitRange> ranges
        = Mod_DataManager::SplitRanges(1, lastContract, parts);
    for (auto _ : state) {
        if (cache == Cold) {
            state.PauseTiming();
            dropCache();
            BenchCold::printResident("at the start", databaseFile());
            state.ResumeTiming();
        }
        QSemaphore done;
        int started = 0;
        for (const Statement &s : list) {
            if (split && qstrcmp(s.name, DueLines) == 0) {
                for (const auto &r : ranges) {
                    Statement part = s;
                    part.sql
                        += u" AND T_ContractSZ.Contract_ID>=? AND T_ContractSZ.Contract_ID<=?"_s;
                    pool.start(
                        [&, part, r] {
                            Database *db = Mod_DataManager::ThreadReader(settings);
                            if (!db)
                                qFatal("no reader's connection");
                            benchmark::DoNotOptimize(runBare(*db, part, {r.first, r.last}));
                            done.release();
                        },
                        1);
                    ++started;
                }
                continue;
            }
            pool.start([&] {
                Database *db = Mod_DataManager::ThreadReader(settings);
                if (!db)
                    qFatal("no reader's connection");
                benchmark::DoNotOptimize(runBare(*db, s));
                done.release();
            });
            ++started;
        }
        done.acquire(started);
    }
    pool.waitForDone();
}

void product(benchmark::State &state, int statement)
{
    asOperator(int(state.range(0)));
    const auto db = reader();
    const Statement s = statements().at(statement);
    // Once untimed: the cold runs before have just dropped the pages.
    benchmark::DoNotOptimize(s.product(*db));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.product(*db));
}

void bare(benchmark::State &state, int statement)
{
    asOperator(int(state.range(0)));
    const auto db = reader();
    const Statement s = statements().at(statement);
    benchmark::DoNotOptimize(runBare(*db, s));
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(*db, s));
}

// Both sides' figures once, for the record, and the plans of the bare statements.
void printFigures()
{
    for (int who : {0, 1}) {
        asOperator(who);
        const auto db = reader();
        for (const Statement &s : statements()) {
            std::fprintf(stderr, "figures/%d %s: product %s; bare %s\n", who, s.name,
                qPrintable(s.product(*db)), qPrintable(runBare(*db, s)));
            if (who == 0) {
                QSqlQuery q = db->query(u"EXPLAIN QUERY PLAN "_s + s.sql,
                    s.binds + (s.customer ? gCustomerScope.binds : gContractScope.binds));
                while (q.next())
                    std::fprintf(stderr, "  plan: %s\n", qPrintable(q.value(3).toString()));
            }
        }
    }
}

// A screen large enough for the whole desktop, unless the caller chose a platform.
void offscreenScreen(const QString &folder)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const QString config = folder + u"/screen.json"_s;
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--login-child") == 0) {
        GuardedApplication app(argc, argv);
        QApplication::setApplicationName(AppTitle());
        return loginChild(QString::fromLocal8Bit(argv[2]));
    }

    // The logins' window system, chosen before this process takes the offscreen one.
    loginEnvironment = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    QString screen;
    if (loginEnvironment.contains(u"QT_QPA_PLATFORM"_s)) {
        screen = loginEnvironment.value(u"QT_QPA_PLATFORM"_s) + u" (as given)"_s;
    } else if (!loginEnvironment.value(u"DISPLAY"_s).isEmpty()) {
        loginEnvironment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        screen = u"xcb on the display "_s + loginEnvironment.value(u"DISPLAY"_s);
    }
    // This process's own settings and the offscreen screen go to a folder of its own.
    QTemporaryDir home;
    offscreenScreen(home.path());
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    if (screen.isEmpty()) {
        if (const QString display = startXvfb(xvfb); !display.isEmpty()) {
            loginEnvironment.insert(u"DISPLAY"_s, display);
            loginEnvironment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
            screen = u"xcb on an Xvfb of the bench's own, "_s + display;
        } else {
            loginEnvironment.insert(u"QT_QPA_PLATFORM"_s, qEnvironmentVariable("QT_QPA_PLATFORM"));
            screen = u"offscreen (no display and no Xvfb)"_s;
        }
    }
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, home.path() + u"/sys.ini"_s);
    gSysTitle = QString::fromUtf16(SysTitleText);
    Desktop::install(std::make_unique<BenchDesktop>(BenchDesktop::OnMessage::EndTheRun));
    Seam::install(std::make_unique<MainWindowSeam>());
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "load average at start: %s\n", loadAverage().constData());
    std::fprintf(stderr, "logins on %s\n", qPrintable(screen));
    openGenerated();
    // The logins' processes start as the program does, on a workstation
    // folder of their own whose settings name the file.
    QTemporaryDir loginFolder;
    const QString loginHome = loginFolder.path();
    const QString loginIni = loginHome + u"/sys.ini"_s;
    Pub_Common::WriteIni(u"database"_s, u"server"_s, u"sqlite"_s, loginIni);
    Pub_Common::WriteIni(
        u"database"_s, u"DatabaseName"_s, QFileInfo(databaseFile()).absoluteFilePath(), loginIni);
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, loginIni);
    loginEnvironment.insert(u"ZENTARO_HOME"_s, loginHome);
    // The two operators log in with a password of the bench's.
    QString hash;
    for (int who : {0, 1}) {
        accounts[who] = accountOf(who);
        const QString stored
            = gConn.scalar(u"SELECT Pwd FROM T_User WHERE Zh=?"_s, {accounts[who]}).toString();
        if (PasswordHash::verify(stored, Password))
            continue;
        if (hash.isEmpty())
            hash = PasswordHash::hash(Password);
        gConn.execute(u"UPDATE T_User SET Pwd=? WHERE Zh=?"_s, {hash, accounts[who]});
    }
    for (int who : {0, 1}) {
        asOperator(who);
        expectedOf[who] = bareFigures();
        std::fprintf(stderr, "bare figures/%d: counts %s; texts %s; chart %s\n", who,
            qPrintable(expectedOf[who].counts),
            qPrintable(expectedOf[who].texts.join(u" | "_s).replace(u'\n', u' ')),
            qPrintable(expectedOf[who].chart));
    }
    // The figures read every statement once more; ZENTARO_BENCH_FIGURES=0 leaves them out.
    if (qEnvironmentVariable("ZENTARO_BENCH_FIGURES") != u"0"_s)
        printFigures();
    const auto both = [](benchmark::internal::Benchmark *b) {
        return b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    };
    const auto repeated = [&](benchmark::internal::Benchmark *b, int repetitions) {
        both(b)->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true);
    };
    // The spread of the logins' processes beside their median.
    const auto spread = [&](benchmark::internal::Benchmark *b, int repetitions) {
        repeated(b->UseManualTime()
                     ->ComputeStatistics("min",
                         [](const std::vector<double> &v) {
                             return *std::min_element(v.begin(), v.end());
                         })
                     ->ComputeStatistics("max",
                         [](const std::vector<double> &v) {
                             return *std::max_element(v.begin(), v.end());
                         }),
            repetitions);
    };
    spread(benchmark::RegisterBenchmark("login", login, Warm), 7);
    repeated(benchmark::RegisterBenchmark("bareParallel", bareParallel, Warm, false), 5);
    repeated(benchmark::RegisterBenchmark("bareSplit", bareParallel, Warm, true), 5);
    spread(benchmark::RegisterBenchmark("login_cold", login, Cold), 5);
    repeated(benchmark::RegisterBenchmark("bareParallel_cold", bareParallel, Cold, false), 3);
    repeated(benchmark::RegisterBenchmark("bareSplit_cold", bareParallel, Cold, true), 3);
    const QList<Statement> list = statements();
    for (int i = 0; i < list.size(); ++i) {
        const std::string name = list[i].name;
        both(benchmark::RegisterBenchmark(
                 ("product/" + name).c_str(), [i](benchmark::State &s) { product(s, i); }))
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        both(benchmark::RegisterBenchmark(
                 ("bare/" + name).c_str(), [i](benchmark::State &s) { bare(s, i); }))
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "load average at end: %s\n", loadAverage().constData());
    barePool().waitForDone();
    frmMDIForm::unload();
    Pub_Common::CloseConnection();
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    if (mismatches != 0)
        std::fprintf(stderr, "FAILED: %d logins painted figures that differ from the bare ones\n",
            mismatches);
    int stalled = 0;
    for (auto &[name, stalls] : checkStalls) {
        std::sort(stalls.begin(), stalls.end());
        const double median = stalls[stalls.size() / 2];
        if (median <= CheckStallBoundMs)
            continue;
        ++stalled;
        std::fprintf(stderr,
            "FAILED: %s: the window stood still for %.1f ms (median) while the password was "
            "checked; at most %.0f ms\n",
            name.c_str(), median, CheckStallBoundMs);
    }
    return mismatches == 0 && stalled == 0 ? 0 : 1;
}
