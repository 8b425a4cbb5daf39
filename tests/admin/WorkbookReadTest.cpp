/*
 * Checks how workbooks are read, without a database: which sheet is taken, what text and type a
 * cell gets, and when reading stops or is refused. Ordinary files come from Workbooks; where the
 * exact XML matters, the test writes the parts itself through ZipPackage. XlsxReader is tested
 * directly for types and date formats, and ImportSheet::Read for the limits on rows, columns and
 * memory. A refusal is not thrown but comes back as the table's error text, so ok() has to be
 * checked before the cells.
 */
#include "admin/import/ImportSheet.h"
#include "platform/office/XlsxReader.h"
#include "tests/admin/Workbooks.h"
#include "tests/platform/ZipPackage.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using XlsxReader::CellType;

namespace {

// The texts of the first `count` cells of a row.
QStringList Texts(const XlsxReader::CellTable &sheet, int row, int count)
{
    // Row and column count from 0 here, so sheet row 12 is row 11. A cell that was not kept gives
    // an empty text.
    QStringList texts;
    for (int c = 0; c < count; ++c)
        texts.append(sheet.text(row, c));
    return texts;
}

class WorkbookReadTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }
};

TEST_F(WorkbookReadTest, TheActiveSheetIsReadWithTheTypeOfEachCell)
{
    const QString path = file(u"two.xlsx"_s);
    // The last argument, 1, makes the second sheet the active one. The two sheets differ in
    // content, so reading the wrong one shows at once.
    ASSERT_TRUE(Workbooks::WriteXlsx(path,
        {{{u"第一张"_s}}, {{u"编号"_s, u"日期"_s}, {u"A-1"_s, QDate(2024, 2, 29), 12.5, true}}},
        1));
    const XlsxReader::CellTable sheet = XlsxReader::ReadActiveSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rowCount(), 2);
    // Values arrive as text whatever their type: the date in ISO form and true as 1. The type has
    // to be asked for separately.
    EXPECT_EQ(Texts(sheet, 1, 4), (QStringList {u"A-1"_s, u"2024-02-29"_s, u"12.5"_s, u"1"_s}));
    EXPECT_EQ(sheet.type(1, 0), CellType::Text);
    EXPECT_EQ(sheet.type(1, 1), CellType::Date);
    EXPECT_EQ(sheet.type(1, 2), CellType::Number);
    EXPECT_EQ(sheet.type(0, 2), CellType::Empty);
    // The plain reader keeps to the first sheet.
    EXPECT_EQ(XlsxReader::ReadFirstSheet(path).rows, (QList<QStringList> {{u"第一张"_s}}));
}

TEST_F(WorkbookReadTest, NumberFormatsTellDatesFromNumbers)
{
    // A cell's s attribute counts from 0 through cellXfs, so s="1" means format 164, a date. The
    // entry in cellStyleXfs is a date format that no cell refers to; a reader that counted it
    // would shift the styles by one.
    const QByteArray styles = R"(<styleSheet><numFmts>
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="&quot;day&quot; 0.00"/>
<numFmt numFmtId="166" formatCode="[Red]#,##0"/>
<numFmt numFmtId="167" formatCode="General"/></numFmts>
<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>
<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>
<xf numFmtId="22"/><xf numFmtId="167"/></cellXfs></styleSheet>)";
    // One number under several styles: 45351 is the day 2024-02-29 when the format is a date and
    // stays 45351 otherwise. The fraction .75 is three quarters of a day, 18:00, and day 1 is
    // 1900-01-01. A1 has no style and falls to entry 0.
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1">
<c r="A1"><v>45351</v></c><c r="B1" s="1"><v>45351</v></c><c r="C1" s="2"><v>45351</v></c>
<c r="D1" s="3"><v>45351</v></c><c r="E1" s="4"><v>45351.75</v></c><c r="F1" s="1"><v>1</v></c>
<c r="G1" s="5"><v>12.5</v></c></row></sheetData></worksheet>)";
    const QString path = file(u"styles.xlsx"_s);
    ASSERT_TRUE(ZipPackage::Write(path,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {u"xl/styles.xml"_s, styles}, {u"xl/worksheets/sheet1.xml"_s, sheet}}));
    const XlsxReader::CellTable read = XlsxReader::ReadActiveSheet(path);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(Texts(read, 0, 7),
        (QStringList {u"45351"_s, u"2024-02-29"_s, u"45351"_s, u"45351"_s, u"2024-02-29 18:00:00"_s,
            u"1900-01-01"_s, u"12.5"_s}));
    const CellType types[] = {CellType::Number, CellType::Date, CellType::Number, CellType::Number,
        CellType::Date, CellType::Date, CellType::Number};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(read.type(0, c), types[c]) << c;

    // Format codes as spreadsheet programs read them: only date and time
    // tokens outside quotes, escapes and brackets make a date.
    const std::pair<QString, bool> codes[] = {
        {u"General"_s, false},
        {u"GENERAL"_s, false},
        {u"@"_s, false},
        {u"0.00"_s, false},
        {u"#,##0"_s, false},
        {u"0.00E+00"_s, false},
        {u"\"¥\"#,##0.00;[Red]\\-\"¥\"#,##0.00"_s, false},
        {u"[$¥-804]#,##0.00"_s, false},
        {u"#,##0.00_);(#,##0.00)"_s, false},
        {u"0\\d"_s, false},
        {u"\"Day\"0"_s, false},
        {u"yyyy\\-mm\\-dd"_s, true},
        {u"YYYY/MM/DD"_s, true},
        {u"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy"_s, true},
        {u"h:mm AM/PM"_s, true},
        {u"[h]"_s, true},
        {u"[mm]:ss"_s, true},
        {u"General;[Red]-General"_s, false},
    };
    // Brackets need care: the d in [Red] and the currency in [$¥-804] make no date, while [h] and
    // [mm] are elapsed times and do.
    for (const auto &[code, date] : codes)
        EXPECT_EQ(XlsxReader::IsDateFormatCode(code), date) << code.toStdString();
}

TEST_F(WorkbookReadTest, OversizedWorkbooksAreRefused)
{
    // A sheet of 20 MB that packs into a few kilobytes.
    QByteArray bomb = "<worksheet><sheetData>";
    // Spaces compress to almost nothing, so the size of the file on disk tells nothing; the limit
    // has to apply to the unpacked sheet.
    bomb += QByteArray(20 * 1024 * 1024, ' ');
    bomb += "</sheetData></worksheet>";
    const QString bombPath = file(u"bomb.xlsx"_s);
    ASSERT_TRUE(ZipPackage::Write(bombPath,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="x"><sheets><sheet name="a" sheetId="1"/></sheets></workbook>)"},
            {u"xl/worksheets/sheet1.xml"_s, bomb}}));
    EXPECT_EQ(ImportSheet::Read(bombPath, 7).error, u"工作簿太大，无法读取。"_s);

    Workbooks::Rows rows;
    // Forty rows are over the lowered limit of 30 but within the default one, so the same file
    // must be refused with the first and read with the second.
    for (int r = 0; r < 40; ++r)
        rows.append({u"HP-%1"_s.arg(r), r});
    ImportSheet::Limits limits;
    limits.maxDataRows = 30;
    for (const auto &[name, format] : {std::pair {u"many.xlsx"_s, Workbooks::Format::Xlsx},
             std::pair {u"many.xls"_s, Workbooks::Format::Xls}}) {
        ASSERT_TRUE(Workbooks::Write(format, file(name), rows));
        EXPECT_EQ(ImportSheet::Read(file(name), 7, limits).error, u"工作簿太大，无法读取。"_s);
        EXPECT_TRUE(ImportSheet::Read(file(name), 7).ok());
    }
    // Columns beyond the kind's are not kept, however wide the sheet claims to be.
    const QString wide = file(u"wide.xlsx"_s);
    // XFD1048576 is the last cell an xlsx sheet can have. With two columns wanted, it must widen
    // neither the table nor its row count.
    ASSERT_TRUE(ZipPackage::Write(wide,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="x"><sheets><sheet name="a" sheetId="1"/></sheets></workbook>)"},
            {u"xl/worksheets/sheet1.xml"_s,
                R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="XFD1048576"><v>1</v></c></row></sheetData></worksheet>)"}}));
    const XlsxReader::CellTable sheet = ImportSheet::Read(wide, 2);
    EXPECT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(Texts(sheet, 0, 2), (QStringList {u"a"_s, {}}));
}

// A sheet for the import is read row by row and no further than its data:
// what follows the first row without a first cell is never read, and a limit
// stops the reading as soon as it is passed. The damaged cell at the end of
// each sheet below would be found by any reader that went on.
TEST_F(WorkbookReadTest, ReadingStopsAtTheEndOfTheDataOrAtTheFirstLimitPassed)
{
    // Adds a last row whose cell points to shared string 7, although the package has no shared
    // strings. It stands at row 900000, far behind the data, so the missing rows between end the
    // data first.
    auto write = [&](const QByteArray &rows) {
        const QString path = file(u"data.xlsx"_s);
        QFile::remove(path);
        EXPECT_TRUE(ZipPackage::Write(path,
            {{u"xl/workbook.xml"_s,
                 R"(<workbook xmlns:r="x"><sheets><sheet name="a" sheetId="1"/></sheets></workbook>)"},
                {u"xl/worksheets/sheet1.xml"_s,
                    "<worksheet><sheetData>" + rows
                        + R"(<row r="900000"><c r="A900000" t="s"><v>7</v></c></row>)"
                          "</sheetData></worksheet>"}}));
        return path;
    };
    // Makes a heading and count data rows, so the last sheet row is count + 1. The second cell of
    // a data row carries no reference and must be placed in the column after A; its value is the
    // row number.
    auto rows = [](int count, int textLength) {
        QByteArray xml = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row>)";
        for (int r = 2; r <= count + 1; ++r) {
            xml += QByteArray("<row r=\"") + QByteArray::number(r) + "\"><c r=\"A"
                + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>" + QByteArray(textLength, 'x')
                + "</t></is></c><c><v>" + QByteArray::number(r) + "</v></c></row>";
        }
        return xml;
    };

    ImportSheet::Limits limits;
    limits.maxDataRows = 30;
    limits.maxTableBytes = 64 * 1024;
    // The data end at row 12, before the damaged cell.
    const XlsxReader::CellTable sheet = ImportSheet::Read(write(rows(11, 4)), 2, limits);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    // The heading and eleven data rows. Index 11 below is sheet row 12, whose second cell holds
    // 12.
    EXPECT_EQ(sheet.rowCount(), 12);
    EXPECT_EQ(Texts(sheet, 11, 2), (QStringList {u"xxxx"_s, u"12"_s}));

    const QString tooLarge = u"工作簿太大，无法读取。"_s;
    EXPECT_EQ(ImportSheet::Read(write(rows(31, 4)), 2, limits).error, tooLarge);
    // Exactly 30 data rows pass and 31 do not: the heading is not counted against maxDataRows.
    EXPECT_TRUE(ImportSheet::Read(write(rows(30, 4)), 2, limits).ok());
    // Twenty rows of 2,000 characters take more than the 64 KB allowed.
    EXPECT_EQ(ImportSheet::Read(write(rows(20, 2000)), 2, limits).error, tooLarge);
}

} // namespace
