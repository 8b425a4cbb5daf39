// Imports 100,000 contracts from one .xlsx workbook through the import
// window, as the operator's click does, into a fresh database each run, and
// in the same sitting times LibreOffice converting the same workbook to CSV,
// the yardstick for reading a workbook of that size. LibreOffice is started
// once untimed first, so its first start in a new profile is not counted.
// Prints the medians of three runs of each, their ratio, the import's peak
// memory and the load average at the start and the end.

#include "admin/frmDataInput.h"
#include "admin/import/ImportKinds.h"
#include "bench/BenchDesktop.h"
#include "core/Globals.h"
#include "core/schema/CreateDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The number of contracts; the first argument may name another.
int Contracts = 100'000;

void WriteContracts(const QString &path)
{
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const ImportKinds::KindInfo &kind = *ImportKinds::Find(2);
    lxw_col_t col = 0;
    for (const ImportKinds::Column &c : kind.columns)
        worksheet_write_string(
            sheet, 0, col++, QString::fromUtf16(c.heading).toUtf8().constData(), nullptr);
    for (lxw_row_t r = 1; r <= Contracts; ++r) {
        const QByteArray number = "HT-" + QByteArray::number(r);
        const QByteArray name = QStringLiteral("钢材采购合同第%1号").arg(r).toUtf8();
        lxw_datetime signedOn {2024, int(r % 12) + 1, int(r % 28) + 1, 0, 0, 0};
        lxw_datetime ends {2025, int(r % 12) + 1, int(r % 28) + 1, 0, 0, 0};
        worksheet_write_string(sheet, r, 0, number.constData(), nullptr);
        worksheet_write_string(sheet, r, 1, name.constData(), nullptr);
        worksheet_write_number(sheet, r, 2, r % 9 + 1, nullptr);
        worksheet_write_number(sheet, r, 3, r % 5 + 1, nullptr);
        worksheet_write_datetime(sheet, r, 4, &signedOn, date);
        worksheet_write_number(sheet, r, 5, (r % 100000) * 10.25, nullptr);
        worksheet_write_number(sheet, r, 6, 3, nullptr);
        worksheet_write_number(sheet, r, 7, 0, nullptr);
        worksheet_write_number(sheet, r, 8, r % 7 + 1, nullptr);
        worksheet_write_datetime(sheet, r, 9, &signedOn, date);
        worksheet_write_datetime(sheet, r, 10, &ends, date);
        worksheet_write_number(sheet, r, 11, 47, nullptr);
        worksheet_write_string(sheet, r, 12, "供应钢材一批", nullptr);
        worksheet_write_number(sheet, r, 15, r % 300 + 1, nullptr);
        worksheet_write_string(sheet, r, 16, "张三", nullptr);
        worksheet_write_number(sheet, r, 17, r % 300 + 2, nullptr);
        worksheet_write_string(sheet, r, 18, "李四", nullptr);
        worksheet_write_number(sheet, r, 19, 0, nullptr);
        worksheet_write_string(sheet, r, 21, "北京", nullptr);
        worksheet_write_number(sheet, r, 22, 10, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write the workbook");
}

// The import's answer is its one message box; anything else is a failure.
class ImportDesktop : public BenchDesktop {
public:
    QString last;
    int messageBox(const QString &prompt, int, const QString &) override
    {
        last = prompt;
        return 1;
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString LoadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// The process's resident memory now and at its peak since the last reset, in MB.
double StatusMegabytes(const char *key)
{
    QFile file(u"/proc/self/status"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void ResetPeakMemory()
{
    QFile file(u"/proc/self/clear_refs"_s);
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// One import through the window into a new database: seconds from the click
// to the window's last message, which must be `expected`.
double ImportOnce(const QString &workbook, const QString &database, ImportDesktop *desktop,
    const QString &expected = u"导入成功,请刷新。"_s)
{
    QFile::remove(database);
    QString error;
    if (!CreateDatabase::createSqliteFile(database, PasswordHash::generate(), &error))
        qFatal("%s", qPrintable(error));
    if (!gConn.open(ConnectionString::build({}, {}, database, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    frmDataInput window;
    window.setKind(2);
    window.Text1->setText(workbook);
    window.show();
    QElapsedTimer timer;
    timer.start();
    window.Command1_Click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (desktop->last != expected)
        qFatal("import ended with: %s", qPrintable(desktop->last));
    const qint64 stored = gConn.scalar(u"SELECT COUNT(*) FROM T_Contract"_s).toLongLong();
    if (stored != (expected == u"导入成功,请刷新。"_s ? Contracts : 0))
        qFatal("%lld contracts stored", stored);
    gConn.close();
    return seconds;
}

// A workbook the import must refuse: `rows` data rows of `columns` texts of
// `length` characters each, written inline, so the sheet holds every one.
void WriteOversized(const QString &path, int rows, int columns, int length)
{
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (lxw_col_t c = 0; c < lxw_col_t(columns); ++c)
        worksheet_write_string(sheet, 0, c, "heading", nullptr);
    for (lxw_row_t r = 1; r <= lxw_row_t(rows); ++r) {
        QByteArray text = "R" + QByteArray::number(r) + "-";
        text += QByteArray(std::max<qsizetype>(1, length - text.size()), 'x');
        for (lxw_col_t c = 0; c < lxw_col_t(columns); ++c)
            worksheet_write_string(sheet, r, c, text.constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write the workbook");
}

// Seconds LibreOffice takes to convert the workbook to CSV; negative when it
// is not installed or fails.
double LibreOfficeSeconds(const QString &soffice, const QString &workbook, const QString &folder)
{
    const QString profile = QUrl::fromLocalFile(folder + u"/profile"_s).toString();
    const QString out = folder + u"/csv"_s;
    QFile::remove(out + u'/' + QFileInfo(workbook).completeBaseName() + u".csv"_s);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(soffice,
        {u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--norestore"_s,
            u"--convert-to"_s, u"csv"_s, u"--outdir"_s, out, workbook});
    if (!process.waitForFinished(600'000) || process.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return QFileInfo::exists(out + u'/' + QFileInfo(workbook).completeBaseName() + u".csv"_s)
        ? seconds
        : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        Contracts = std::atoi(argv[1]);
    auto ownDesktop = std::make_unique<ImportDesktop>();
    ImportDesktop *desktop = ownDesktop.get();
    Desktop::install(std::move(ownDesktop));
    gSysTitle = u"bench"_s;
    gUserAccount = u"Admin"_s;
    gIsManager = true;
    gUserDeptID = u"-1"_s;

    const QString loadAtStart = LoadAverage();
    QTemporaryDir dir;
    const QString workbook = dir.filePath(u"contracts.xlsx"_s);
    WriteContracts(workbook);
    std::printf(
        "workbook: %d contracts, %.1f MB\n", Contracts, QFileInfo(workbook).size() / 1048576.0);

    const int runs = 3;
    std::vector<double> imports;
    std::vector<double> peaks;
    const double before = StatusMegabytes("VmRSS:");
    for (int i = 0; i < runs; ++i) {
        ResetPeakMemory();
        imports.push_back(ImportOnce(workbook, dir.filePath(u"bench.db"_s), desktop));
        peaks.push_back(StatusMegabytes("VmHWM:"));
        std::printf(
            "import run %d: %.0f ms, peak %.0f MB\n", i + 1, imports.back() * 1000, peaks.back());
    }
    const double import = Median(imports);

    double office = -1;
    if (!qEnvironmentVariableIsSet("ZENTARO_BENCH_NO_OFFICE")) {
        QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty())
            soffice = QStandardPaths::findExecutable(u"libreoffice"_s);
        // The first start in a new profile is not part of any conversion.
        QTemporaryDir warm;
        const QString tiny = warm.filePath(u"tiny.xlsx"_s);
        const int contracts = std::exchange(Contracts, 10);
        WriteContracts(tiny);
        Contracts = contracts;
        if (!soffice.isEmpty() && LibreOfficeSeconds(soffice, tiny, dir.path()) >= 0) {
            std::vector<double> conversions;
            for (int i = 0; i < runs; ++i) {
                const double seconds = LibreOfficeSeconds(soffice, workbook, dir.path());
                if (seconds < 0)
                    break;
                conversions.push_back(seconds);
                std::printf("LibreOffice run %d: %.0f ms\n", i + 1, seconds * 1000);
            }
            if (conversions.size() == size_t(runs))
                office = Median(conversions);
        }
    }

    std::printf("\n| what | median ms | ratio | rows | peak MB |\n|---|---|---|---|---|\n");
    std::printf("| import through the window | %.0f | %s | %d | %.0f (%.0f before) |\n",
        import * 1000, office > 0 ? qPrintable(QString::number(import / office, 'f', 2)) : "-",
        Contracts, Median(peaks), before);
    if (office > 0)
        std::printf("| LibreOffice to CSV (started before) | %.0f | 1.00 | %d | |\n", office * 1000,
            Contracts);
    else
        std::printf("LibreOffice (soffice) not found or failed: comparison skipped\n");
    std::printf("goal: ratio <= 2, peak < 250 MB\n");

    // Oversized workbooks are refused while they are read: within seconds,
    // with little memory, however much of the sheet lies beyond the limit.
    if (!qEnvironmentVariableIsSet("ZENTARO_BENCH_NO_REFUSALS")) {
        struct Oversized {
            const char *what;
            int rows, columns, length;
        };
        const Oversized cases[] = {
            {"200,001 data rows", 200'001, 2, 8},
            {"a sheet of about 240 MB", 100'000, 23, 60},
        };
        std::printf("\n| refused workbook | file MB | ms to the message | peak MB |\n"
                    "|---|---|---|---|\n");
        for (const Oversized &c : cases) {
            const QString path = dir.filePath(u"oversized.xlsx"_s);
            WriteOversized(path, c.rows, c.columns, c.length);
            ResetPeakMemory();
            const double seconds = ImportOnce(path, dir.filePath(u"bench.db"_s), desktop,
                u"工作簿太大，无法读取。(行：0，列：0)"_s);
            std::printf("| %s | %.1f | %.0f | %.0f |\n", c.what, QFileInfo(path).size() / 1048576.0,
                seconds * 1000, StatusMegabytes("VmHWM:"));
            QFile::remove(path);
        }
    }
    std::printf("load average: %s at start, %s at end\n", qPrintable(loadAtStart),
        qPrintable(LoadAverage()));
    return 0;
}
