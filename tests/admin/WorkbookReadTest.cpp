#include "admin/import/ImportSheet.h"
#include "platform/office/XlsxReader.h"
#include "tests/admin/Workbooks.h"
#include "tests/platform/ZipPackage.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using XlsxReader::CellType;

namespace {

class WorkbookReadTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }
};

TEST_F(WorkbookReadTest, TheActiveSheetIsReadWithTheTypeOfEachCell)
{
    const QString path = file(u"two.xlsx"_s);
    ASSERT_TRUE(Workbooks::WriteXlsx(path,
        {{{u"第一张"_s}}, {{u"编号"_s, u"日期"_s}, {u"A-1"_s, QDate(2024, 2, 29), 12.5, true}}},
        1));
    const XlsxReader::Sheet sheet = XlsxReader::ReadActiveSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[1], (QStringList {u"A-1"_s, u"2024-02-29"_s, u"12.5"_s, u"1"_s}));
    EXPECT_EQ(XlsxReader::TypeAt(sheet, 1, 0), CellType::Text);
    EXPECT_EQ(XlsxReader::TypeAt(sheet, 1, 1), CellType::Date);
    EXPECT_EQ(XlsxReader::TypeAt(sheet, 1, 2), CellType::Number);
    EXPECT_EQ(XlsxReader::TypeAt(sheet, 0, 2), CellType::Empty);
    // The plain reader keeps to the first sheet.
    EXPECT_EQ(XlsxReader::ReadFirstSheet(path).rows, (QList<QStringList> {{u"第一张"_s}}));
}

TEST_F(WorkbookReadTest, NumberFormatsTellDatesFromNumbers)
{
    const QByteArray styles = R"(<styleSheet><numFmts>
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="&quot;day&quot; 0.00"/>
<numFmt numFmtId="166" formatCode="[Red]#,##0"/></numFmts>
<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>
<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>
<xf numFmtId="22"/></cellXfs></styleSheet>)";
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1">
<c r="A1"><v>45351</v></c><c r="B1" s="1"><v>45351</v></c><c r="C1" s="2"><v>45351</v></c>
<c r="D1" s="3"><v>45351</v></c><c r="E1" s="4"><v>45351.75</v></c><c r="F1" s="1"><v>1</v></c>
</row></sheetData></worksheet>)";
    const QString path = file(u"styles.xlsx"_s);
    ASSERT_TRUE(ZipPackage::Write(path,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {u"xl/styles.xml"_s, styles}, {u"xl/worksheets/sheet1.xml"_s, sheet}}));
    const XlsxReader::Sheet read = XlsxReader::ReadActiveSheet(path);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.rows[0],
        (QStringList {u"45351"_s, u"2024-02-29"_s, u"45351"_s, u"45351"_s, u"2024-02-29 18:00:00"_s,
            u"1900-01-01"_s}));
    const CellType types[] = {CellType::Number, CellType::Date, CellType::Number, CellType::Number,
        CellType::Date, CellType::Date};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(XlsxReader::TypeAt(read, 0, c), types[c]) << c;
}

TEST_F(WorkbookReadTest, OversizedWorkbooksAreRefused)
{
    // A sheet of 20 MB that packs into a few kilobytes.
    QByteArray bomb = "<worksheet><sheetData>";
    bomb += QByteArray(20 * 1024 * 1024, ' ');
    bomb += "</sheetData></worksheet>";
    const QString bombPath = file(u"bomb.xlsx"_s);
    ASSERT_TRUE(ZipPackage::Write(bombPath,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="x"><sheets><sheet name="a" sheetId="1"/></sheets></workbook>)"},
            {u"xl/worksheets/sheet1.xml"_s, bomb}}));
    EXPECT_EQ(ImportSheet::Read(bombPath, 7).error, u"工作簿太大，无法读取。"_s);

    Workbooks::Rows rows;
    for (int r = 0; r < 40; ++r)
        rows.append({u"HP-%1"_s.arg(r), r});
    ImportSheet::Limits limits;
    limits.maxRows = 30;
    for (const auto &[name, format] : {std::pair {u"many.xlsx"_s, Workbooks::Format::Xlsx},
             std::pair {u"many.xls"_s, Workbooks::Format::Xls}}) {
        ASSERT_TRUE(Workbooks::Write(format, file(name), rows));
        EXPECT_EQ(ImportSheet::Read(file(name), 7, limits).error, u"工作簿太大，无法读取。"_s);
        EXPECT_TRUE(ImportSheet::Read(file(name), 7).ok());
    }
    // Columns beyond the kind's are not kept, however wide the sheet claims to be.
    const QString wide = file(u"wide.xlsx"_s);
    ASSERT_TRUE(ZipPackage::Write(wide,
        {{u"xl/workbook.xml"_s,
             R"(<workbook xmlns:r="x"><sheets><sheet name="a" sheetId="1"/></sheets></workbook>)"},
            {u"xl/worksheets/sheet1.xml"_s,
                R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="XFD1048576"><v>1</v></c></row></sheetData></worksheet>)"}}));
    const XlsxReader::Sheet sheet = ImportSheet::Read(wide, 2);
    EXPECT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.rows, (QList<QStringList> {{u"a"_s}}));
}

} // namespace
