/*
 * Builds small .xlsx packages on disk with ZipPackage, reads them through
 * XlsxReader::ReadFirstSheet and checks either the table of strings or the error text. The XML
 * helpers wrap fragments into parts, Package joins the parts into a workbook, and the fixture
 * writes it into a temporary directory. The damaged-file cases share one file name there, so a
 * case has to create its file just before it is read. On failure the tests expect an exact message
 * and no rows.
 */
#include "platform/office/XlsxReader.h"
#include "tests/platform/ZipPackage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Table = QList<QStringList>;

const QByteArray ContentTypes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";

// The fragment goes in unescaped and in the given order, and that order decides which sheet counts
// as the first. The r prefix is declared here because the sheet elements carry r:id.
QByteArray Workbook(const QByteArray &sheets)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        + sheets + "</sheets></workbook>";
}

QByteArray Rels(const QByteArray &relationships)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        + relationships + "</Relationships>";
}

QByteArray Sheet(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// A one-sheet package at the names every writer uses, with shared strings.
ZipPackage::Entries Package(const QByteArray &rows, const QByteArray &shared = "<sst/>")
{
    // There is no xl/_rels/workbook.xml.rels in this list, so rId1 resolves to nothing and the
    // sheet and its strings have to be found by their usual part names.
    return {{u"[Content_Types].xml"_s, ContentTypes},
        {u"xl/workbook.xml"_s, Workbook(R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/>)")},
        {u"xl/sharedStrings.xml"_s, shared}, {u"xl/worksheets/sheet1.xml"_s, Sheet(rows)}};
}

class XlsxReaderTest : public ::testing::Test {
protected:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Replaces the package of an earlier call, because the name is fixed. A failed write is
    // recorded as a test failure, but the path is still returned.
    QString write(const ZipPackage::Entries &entries, bool stored = false) const
    {
        const QString path = file(u"book.xlsx"_s);
        QFile::remove(path);
        EXPECT_TRUE(ZipPackage::Write(path, entries, stored));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(XlsxReaderTest, FirstSheetWithEveryKindOfCell)
{
    // The first sheet in the workbook's order is not the first sheet file,
    // and its relationship names it by an absolute path.
    const QByteArray shared
        = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>名称</t></si>
<si><r><t>北</t></r><r><rPr><b/></rPr><t>京</t></r><rPh sb="0" eb="2"><t>ペキン</t></rPh></si>
<si><t>a_x000D_b_x005F_x0041_</t></si></sst>)";
    // Row 3 follows row 1 to leave a gap. Its second cell has no reference and so lands in D,
    // right after C3, and the last row has no number and so becomes row 4.
    const QByteArray rows = R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>12.5</v></c><c r="C1" t="b"><v>1</v></c></row>
<row r="3"><c r="C3" t="str"><f>A1&amp;""</f><v>结果</v></c>
  <c t="inlineStr"><is><r><t xml:space="preserve">内联 </t></r><r><t>文字</t></r></is></c></row>
<row><c r="B4" t="s"><v>1</v></c><c r="E4" t="e"><v>#N/A</v></c><c r="F4" s="1"/>
  <c r="G4" t="s"><v>2</v></c><c r="H4" t="inlineStr"><is><t></t></is></c></row>)";
    // rId3 is listed first and leads to data.xml. sheet1.xml holds a lone 9, which would turn up
    // in the result if the reader chose by file name or by sheetId.
    const QString path = write({{u"[Content_Types].xml"_s, ContentTypes},
        {u"xl/workbook.xml"_s,
            Workbook(R"(<sheet name="数据" sheetId="3" r:id="rId3"/>)"
                     R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/>)")},
        {u"xl/_rels/workbook.xml.rels"_s,
            Rels(
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>)"
                R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>)")},
        {u"xl/strings.xml"_s, shared},
        {u"xl/worksheets/sheet1.xml"_s, Sheet(R"(<row r="1"><c r="A1"><v>9</v></c></row>)")},
        {u"xl/worksheets/data.xml"_s, Sheet(rows)}});

    const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    // Rows are padded to a common width of seven, A to G: H4 is an empty string and does not widen
    // the table. The runs 北 and 京 join, while the phonetic ペキン is dropped. In the last text
    // _x000D_ becomes a carriage return and _x005F_ an underscore, and the x0041_ after it stays
    // literal because the text is decoded once.
    const Table expected {
        {u"名称"_s, u"12.5"_s, u"TRUE"_s, {}, {}, {}, {}},
        {{}, {}, {}, {}, {}, {}, {}},
        {{}, {}, u"结果"_s, u"内联 文字"_s, {}, {}, {}},
        {{}, u"北京"_s, {}, {}, u"#N/A"_s, {}, u"a\rb_x0041_"_s},
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST_F(XlsxReaderTest, EmptySheetGivesNoRows)
{
    const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(write(Package("")));
    EXPECT_TRUE(sheet.ok());
    EXPECT_TRUE(sheet.rows.isEmpty());
}

TEST_F(XlsxReaderTest, DamagedFilesGiveAnErrorText)
{
    const QString notAWorkbook = u"所选文件不是 Excel 工作簿(.xlsx)。"_s;
    const QString damaged = u"工作簿已损坏，无法读取。"_s;
    const QString tooLarge = u"工作簿太大，无法读取。"_s;
    const QByteArray goodRow = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>甲</t></is></c></row>)";

    struct Case {
        const char *what;
        // A function instead of a path: the cases share book.xlsx, and building them up front
        // would leave just the last one on disk.
        std::function<QString()> make;
        QString error;
        // Set by one case, whose two million padding spaces exceed the first limit of 1'000'000.
        // They deflate to far less, so it is the unpacked size that has to count.
        XlsxReader::Limits limits = {};
    };
    auto plainFile = [this](const QByteArray &bytes) {
        const QString path = file(u"book.xlsx"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    };
    auto without = [](ZipPackage::Entries entries, const QString &name) {
        entries.removeIf([&](const auto &e) { return e.first == name; });
        return entries;
    };
    // The reference cases step one past the format's limits: XFE is column 16385 of 16384, and
    // 1048577 is one more than the last row.
    const Case cases[] = {
        {"missing file", [this] { return file(u"none.xlsx"_s); }, u"无法打开文件。"_s},
        {"text file", [&] { return plainFile("ID,名称\n1,甲\n"); }, notAWorkbook},
        {"empty file", [&] { return plainFile({}); }, notAWorkbook},
        {"half a workbook",
            [&] {
                // A zip keeps its central directory at the end, so the first half has none and is
                // refused as no workbook, not as a damaged one.
                const QByteArray whole = [&] {
                    QFile f(write(Package(goodRow)));
                    f.open(QIODevice::ReadOnly);
                    return f.readAll();
                }();
                return plainFile(whole.left(whole.size() / 2));
            },
            notAWorkbook},
        {"zip of another kind",
            [&] {
                return write({{u"word/document.xml"_s, "<w:document/>"}});
            },
            notAWorkbook},
        {"workbook without sheets",
            [&] {
                return write({{u"xl/workbook.xml"_s, Workbook("")}});
            },
            u"工作簿中没有工作表。"_s},
        {"sheet missing",
            [&] { return write(without(Package(goodRow), u"xl/worksheets/sheet1.xml"_s)); },
            damaged},
        {"sheet outside the package",
            [&] {
                return write({{u"xl/workbook.xml"_s,
                                  Workbook(R"(<sheet name="a" sheetId="1" r:id="rId1"/>)")},
                    {u"xl/_rels/workbook.xml.rels"_s,
                        Rels(
                            R"(<Relationship Id="rId1" Type="x/worksheet" Target="../../etc/passwd"/>)")}});
            },
            damaged},
        {"unclosed element", [&] { return write(Package("<row r=\"1\"><c r=\"A1\"><v>1</v>")); },
            damaged},
        {"shared string that does not exist",
            [&] { return write(Package(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)")); },
            damaged},
        {"shared strings without a sheet's strings",
            [&] {
                return write(without(
                    Package(R"(<row><c t="s"><v>0</v></c></row>)"), u"xl/sharedStrings.xml"_s));
            },
            damaged},
        {"cell reference row 0",
            [&] { return write(Package(R"(<row r="1"><c r="A0"><v>1</v></c></row>)")); }, damaged},
        {"cell reference beyond column XFD",
            [&] { return write(Package(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")); },
            damaged},
        {"row beyond the last sheet row",
            [&] { return write(Package(R"(<row r="1048577"><c><v>1</v></c></row>)")); }, damaged},
        {"sheet bytes changed after writing",
            [&] {
                // Stored without compression, so that the text can be found and changed in the raw
                // file.
                const QString path = write(Package(goodRow), true);
                QFile f(path);
                f.open(QIODevice::ReadWrite);
                QByteArray bytes = f.readAll();
                // Both characters take three bytes in UTF-8, so the sizes and offsets in the zip
                // stay right.
                bytes.replace("<t>甲", "<t>乙"); // still well-formed: only the checksum tells
                // readAll leaves the position at the end, where a write would append a second
                // copy.
                f.seek(0);
                f.write(bytes);
                return path;
            },
            damaged},
        {"sheet larger than allowed",
            [&] { return write(Package(goodRow + QByteArray(2'000'000, ' '))); }, tooLarge,
            {1'000'000, 10'000'000}},
        {"one cell far out spans too large a table",
            [&] {
                // The reference itself is valid, the very last cell, but a table from A1 to there
                // would have 16384 x 1048576 cells, about 17 billion. Hence too large and not
                // damaged.
                return write(Package(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"));
            },
            tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(c.make(), c.limits);
        EXPECT_EQ(sheet.error, c.error);
        EXPECT_TRUE(sheet.rows.isEmpty());
    }
}

} // namespace
