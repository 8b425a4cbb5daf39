// Imports 100,000 contracts from one .xlsx workbook and, in the same run,
// times LibreOffice converting the same workbook to CSV, the yardstick for
// reading a workbook of that size. Prints both times and their ratio.

#include "admin/import/ImportKinds.h"
#include "admin/import/ImportSheet.h"
#include "admin/import/ImportStore.h"
#include "core/Globals.h"
#include "core/schema/CreateDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>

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

// Seconds LibreOffice takes to convert the workbook to CSV; negative when it
// is not installed or fails.
double LibreOfficeSeconds(const QString &workbook, const QString &folder)
{
    QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(u"libreoffice"_s);
    if (soffice.isEmpty())
        return -1;
    const QString profile = QUrl::fromLocalFile(folder + u"/profile"_s).toString();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(soffice,
        {u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--norestore"_s,
            u"--convert-to"_s, u"csv"_s, u"--outdir"_s, folder + u"/csv"_s, workbook});
    if (!process.waitForFinished(600'000) || process.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return QFileInfo::exists(folder + u"/csv/contracts.csv"_s) ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        Contracts = std::atoi(argv[1]);
    QTemporaryDir dir;
    const QString workbook = dir.filePath(u"contracts.xlsx"_s);
    WriteContracts(workbook);
    std::printf(
        "workbook: %d contracts, %.1f MB\n", Contracts, QFileInfo(workbook).size() / 1048576.0);

    const QString database = dir.filePath(u"bench.db"_s);
    QString error;
    if (!CreateDatabase::createSqliteFile(database, PasswordHash::generate(), &error))
        qFatal("%s", qPrintable(error));
    if (!gConn.open(ConnectionString::build({}, {}, database, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));

    const ImportKinds::KindInfo &kind = *ImportKinds::Find(2);
    QElapsedTimer timer;
    timer.start();
    const XlsxReader::Sheet sheet = ImportSheet::Read(workbook, int(kind.columns.size()));
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    const ImportStore::Result result
        = ImportStore::Run(kind, sheet, {u"Admin"_s, true, u"-1"_s, true});
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    if (result.outcome != ImportStore::Outcome::Stored || result.storedRows != Contracts)
        qFatal("import failed: %s", qPrintable(result.message));
    std::printf("import: %.2f s (reading %.2f s, testing and storing %.2f s)\n", importSeconds,
        readSeconds, importSeconds - readSeconds);

    if (qEnvironmentVariableIsSet("ZENTARO_BENCH_NO_OFFICE"))
        return 0;
    const double office = LibreOfficeSeconds(workbook, dir.path());
    if (office < 0) {
        std::printf("LibreOffice (soffice) not found or failed: comparison skipped\n");
        return 0;
    }
    std::printf("LibreOffice to CSV: %.2f s\nratio import / LibreOffice: %.2f (goal <= 2)\n",
        office, importSeconds / office);
    return 0;
}
