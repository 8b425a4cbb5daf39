/*
 * Turns a workbook file into a table of cells, or into an error text with no rows. Read tests the
 * path, the size and the first bytes, then hands .xlsx to XlsxReader and .xls to ReadXls. ReadXls
 * runs the helper as a separate process under memory and time limits, collects its output, maps
 * its exit code to a message and lets ParseCells check and unpack the records.
 */
#include "admin/import/ImportSheet.h"

#include "admin/import/XlsHelperProtocol.h"
#include "core/AppFolder.h"
#include "platform/db/DatabaseFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using XlsxReader::CellTable;
using XlsxReader::CellType;

namespace ImportSheet {
namespace {

QString TooLarge()
{
    return u"工作簿太大，无法读取。"_s;
}

QString Damaged()
{
    return u"工作簿已损坏，无法读取。"_s;
}

CellTable Failed(const QString &error)
{
    CellTable table;
    table.error = error;
    return table;
}

// The helper's cells into the table; false when what it wrote does not hold together.
bool ParseCells(const QByteArray &bytes, int columns, CellTable *table)
{
    using namespace XlsHelperProtocol;
    // Records must come in strictly rising order, row by row and column by column. After row 3,
    // column 2, a second row 3, column 2 is refused, while row 4, column 0 is taken.
    qsizetype at = 0;
    qint64 lastRow = -1;
    int lastCol = -1;
    while (at < bytes.size()) {
        if (bytes.size() - at < RecordHeaderBytes)
            return false;
        const char *p = bytes.constData() + at;
        const quint32 row = qFromLittleEndian<quint32>(p);
        const quint16 col = qFromLittleEndian<quint16>(p + 4);
        const quint8 type = quint8(p[6]);
        const quint32 length = qFromLittleEndian<quint32>(p + 7);
        // Moving past the header first makes the length test below compare with the bytes left for
        // the text alone.
        at += RecordHeaderBytes;
        if (col >= columns || (type != Text && type != Number && type != Date)
            || length > quint32(bytes.size() - at) || length == 0 || qint64(row) < lastRow
            || (qint64(row) == lastRow && col <= lastCol))
            return false;
        const QString text = QString::fromUtf8(bytes.constData() + at, qsizetype(length));
        at += length;
        table->addCell(row, col, table->addText(text), CellType(type));
        lastRow = row;
        lastCol = col;
    }
    return true;
}

// The first sheet of a BIFF workbook, read by the helper program.
CellTable ReadXls(const QString &path, int columns, const Limits &limits)
{
    const QString helper
        = AppFolder::programFile(QString::fromLatin1(XlsHelperProtocol::ProgramName));
    if (!QFileInfo(helper).isExecutable())
        return Failed(HelperMissingMessage());

    QProcess process;
    process.setProgram(helper);
    process.setArguments({QFileInfo(path).absoluteFilePath(), QString::number(columns),
        QString::number(limits.maxDataRows)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memory = rlim_t(limits.xlsMemoryBytes);
    // Whole seconds rounded up past the clock limit: 60000 ms gives 61 s of processor time, so the
    // timeout in the loop below normally comes first.
    const rlim_t seconds = rlim_t(limits.xlsTimeoutMs / 1000 + 1);
    // Runs in the child before the helper is started, so the limits bind the helper and not this
    // process. The zero file size keeps it from writing to files; its output goes through a pipe,
    // which that limit does not touch.
    process.setChildProcessModifier([memory, seconds] {
        const rlimit as {memory, memory};
        const rlimit cpu {seconds, seconds};
        const rlimit none {0, 0};
        ::setrlimit(RLIMIT_AS, &as);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
    process.start();
    if (!process.waitForStarted())
        return Failed(HelperMissingMessage());

    // What the helper writes is read as it comes, so a full pipe never
    // stops it, and never more than the table may take.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    while (!finished) {
        // Waits in slices of 50 ms so that output is drained and both limits are tested between
        // them.
        finished = process.waitForFinished(50);
        output += process.readAllStandardOutput();
        if (output.size() > limits.maxTableBytes) {
            process.kill();
            // Waits for the killed child to end before the QProcess goes out of scope.
            process.waitForFinished();
            return Failed(TooLarge());
        }
        if (!finished && clock.elapsed() > limits.xlsTimeoutMs) {
            process.kill();
            process.waitForFinished();
            return Failed(u"读取工作簿超时，已停止读取。"_s);
        }
        // waitForFinished also returns false for a process that has already ended; without this
        // test the loop would then spin until the timeout.
        if (!finished && process.state() == QProcess::NotRunning)
            break;
    }
    output += process.readAllStandardOutput();
    // Tested before the exit code, which means nothing after a crash. A helper stopped by a
    // signal, as at its processor limit, ends here.
    if (process.exitStatus() != QProcess::NormalExit)
        return Failed(Damaged());
    switch (process.exitCode()) {
    case XlsHelperProtocol::Read:
        break;
    case XlsHelperProtocol::NoSheet:
        return Failed(u"工作簿中没有工作表。"_s);
    case XlsHelperProtocol::TooLarge:
        return Failed(TooLarge());
    default:
        return Failed(Damaged());
    }
    CellTable table;
    if (!ParseCells(output, columns, &table))
        return Failed(Damaged());
    return table;
}

} // namespace

QString HelperMissingMessage()
{
    return u"未找到读取 .xls 工作簿的程序 %1，请重新安装本系统。"_s.arg(
        QString::fromLatin1(XlsHelperProtocol::ProgramName));
}

CellTable Read(const QString &path, int columns, const Limits &limits)
{
    // The database's own files are never opened past the engine: closing
    // the descriptor would drop its locks.
    if (const QString refusal = DatabaseFiles::refusal(path); !refusal.isEmpty())
        return Failed(refusal);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Failed(u"无法打开文件。"_s);
    if (file.size() > limits.maxFileBytes)
        return Failed(TooLarge());
    // A file shorter than eight bytes gives a shorter head, matches neither test below and is
    // reported as no Excel workbook.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ReadXls(path, columns, limits);
    if (!head.startsWith("PK"))
        return Failed(u"所选文件不是 Excel 工作簿。"_s);
    XlsxReader::Limits xlsx;
    xlsx.maxColumns = columns;
    xlsx.maxDataRows = limits.maxDataRows;
    // One row more than the data rows, for the heading: 200000 rows of 15 columns allow 3000015
    // cells.
    xlsx.maxCells = qint64(limits.maxDataRows + 1) * columns;
    xlsx.maxTableBytes = limits.maxTableBytes;
    return XlsxReader::ReadActiveSheet(path, xlsx);
}

} // namespace ImportSheet
