// The desktop as the operator waits for it after logging in, on the
// generated database of 1,000,000 contracts, for a manager (/0) and a
// department operator (/1):
//   login/N         from the login's call on the password's Return to the last
//                   figure of the desktop painted in the shown main window
//                   (every count, every indicator and the first chart), with
//                   the time the main window first painted (window_ms) and the
//                   longest stretch without a turn of the event loop;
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
// once and must agree, and the painted figures must equal the bare ones.
//
// The database is shared with the other benchmarks through ZENTARO_BENCH_DATA
// (made there when missing); ZENTARO_BENCH_CONTRACTS picks a smaller one. The
// bench sets the two operators' passwords in it, and the program's start adds
// its indexes: give it a copy.
#include "bench/ColdCache.h"
#include "bench/BenchDesktop.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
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
#include "shell/frmLogin.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "shell/frmTest.h"
#include "shell/frmTestCounts.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Password = u"bench1"_s;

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
    const auto texts = [](const IndicatorTexts &t) -> QString { return t.totals + u" | "_s + t.ratio; };
    return {
        {"due_lines",
            // In parts side by side where the window takes it so.
            [=](const Database &db) {
                if (!CountDueLinesInParts())
                    return pairText(CountByDirection(DueLines(d.since2006, d.today), db));
                const std::vector<qint64> f
                    = Mod_DataManager::SplitSum(*QThreadPool::globalInstance(),
                        Mod_DataManager::ReaderSettings(Mod_DataManager::Reads::Sweeps),
                        DueLinesInParts(DueLines(d.since2006, d.today)),
                        std::max(2, QThread::idealThreadCount()));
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
                + scope + u" GROUP BY HTZT"_s,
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

// The first open of the day: every thread of the program's pools and of the
// bare side ends, and with it its connection; the main connection closes;
// the file, its log and its shared memory leave the OS cache; the main
// connection opens again as the program's start opens it.
void dropCache()
{
    QThreadPool::globalInstance()->waitForDone();
    Mod_DataManager::EndReaders();
    barePool().waitForDone();
    gConn.close();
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
    void restart()
    {
        m_paints.clear();
        m_firstMainPaint = -1;
        m_maxGap = 0;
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
    void tick()
    {
        const double t = now();
        m_maxGap = std::max(m_maxGap, t - m_last);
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

// The counts on the buttons, as the bare statements give them.
QString buttonCounts(frmTest &d)
{
    QStringList counts;
    for (int n = 1; n <= 7; ++n) {
        const QString text = d.CurtButton[n]->text();
        QString digits;
        for (const QChar c : text)
            if (c.isDigit())
                digits += c;
        counts << digits;
    }
    return counts.join(u',');
}

QString expectedCounts; // from the bare statements, per operator, set before the runs
QString expectedCountsOf[2];

// The bare statements' counts in the buttons' order: receivable, payable,
// ending, reminders, follow-ups, pending settlements, pending deliveries.
QString bareCounts()
{
    const auto db = reader();
    QHash<QString, QString> v;
    for (const Statement &s : statements())
        v.insert(QString::fromLatin1(s.name), runBare(*db, s));
    const QStringList due = v.value(u"due_lines"_s).split(u',');
    return QStringList {due.value(0), due.value(1), v.value(u"ending_contracts"_s),
        v.value(u"contract_reminders"_s), v.value(u"customer_follow_ups"_s),
        v.value(u"pending_settlements"_s), v.value(u"pending_deliveries"_s)}
        .join(u',');
}

int mismatches = 0;

// One login: the login window with the operator's account and password, its
// call on the Return timed to the last figure painted.
void login(benchmark::State &state, Cache cache)
{
    const int who = int(state.range(0));
    openGenerated();
    const QString account = accountOf(who);
    PaintWatch watch;
    QTimer ticker; // a turn of the event loop is due every millisecond
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &watch, [&] { watch.tick(); });
    double window = 0, frozen = 0;
    for (auto _ : state) {
        frmMDIForm::unload();
        if (cache == Cold)
            dropCache();
        auto form = std::make_unique<frmLogin>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->Form_Load();
        form->show();
        form->User->setText(account);
        form->Pwd->setText(Password);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        if (cache == Cold)
            BenchCold::printResident("at the Return", databaseFile());
        watch.restart();
        ticker.start();
        const double start = watch.now();
        form->Command1_Click();
        if (!frmMDIForm::isLoaded())
            qFatal("the login did not open the main window");
        frmMDIForm &main = frmMDIForm::instance();
        // The offscreen screen is the size the bench gives it; the main
        // window fills it.
        auto *desk = main.findChild<frmTest *>();
        if (!desk)
            qFatal("no desktop");
        desk->FinishCounts();
        // Every figure painted with its final text, or a minute gone.
        const QList<QWidget *> figures = figureWidgets(*desk);
        double last = -1;
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 60000) {
            last = 0;
            for (QWidget *w : figures) {
                const double at = watch.paintedAt(w, PaintWatch::textOf(w));
                if (at < 0) {
                    last = -1;
                    break;
                }
                last = std::max(last, at);
            }
            if (last >= 0)
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        ticker.stop();
        if (last < 0)
            qFatal("a figure of the desktop was never painted");
        state.SetIterationTime((last - start) / 1000.0);
        window = watch.firstMainPaint() - start;
        frozen = std::max(frozen, watch.maxGap());
        if (buttonCounts(*desk) != expectedCountsOf[who]) {
            ++mismatches;
            std::fprintf(stderr, "MISMATCH login/%d: painted %s, bare %s\n", who,
                qPrintable(buttonCounts(*desk)), qPrintable(expectedCountsOf[who]));
        }
        form.reset();
    }
    frmMDIForm::unload();
    state.counters["window_ms"] = window;
    state.counters["max_frozen_ms"] = frozen;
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
    // The main window's settings go to a workstation folder of its own.
    QTemporaryDir home;
    offscreenScreen(home.path());
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, home.path() + u"/sys.ini"_s);
    gSysTitle = QString::fromUtf16(SysTitleText);
    Desktop::install(std::make_unique<BenchDesktop>(BenchDesktop::OnMessage::EndTheRun));
    Seam::install(std::make_unique<MainWindowSeam>());
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "load average at start: %s\n", loadAverage().constData());
    openGenerated();
    // The two operators log in with a password of the bench's.
    const QString hash = PasswordHash::hash(Password);
    for (int who : {0, 1})
        gConn.execute(u"UPDATE T_User SET Pwd=? WHERE Zh=?"_s, {hash, accountOf(who)});
    for (int who : {0, 1}) {
        asOperator(who);
        expectedCountsOf[who] = bareCounts();
        std::fprintf(stderr, "bare counts/%d: %s\n", who, qPrintable(expectedCountsOf[who]));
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
    repeated(benchmark::RegisterBenchmark("login", login, Warm)->UseManualTime(), 5);
    repeated(benchmark::RegisterBenchmark("bareParallel", bareParallel, Warm, false), 5);
    repeated(benchmark::RegisterBenchmark("bareSplit", bareParallel, Warm, true), 5);
    repeated(benchmark::RegisterBenchmark("login_cold", login, Cold)->UseManualTime(), 3);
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
    frmMDIForm::unload();
    QThreadPool::globalInstance()->waitForDone();
    Mod_DataManager::EndReaders();
    barePool().waitForDone();
    gConn.close();
    return mismatches == 0 ? 0 : 1;
}
