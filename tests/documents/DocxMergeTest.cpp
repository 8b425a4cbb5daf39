/*
 * Fills templates written by DocxFixture and checks what DocxMerge makes of them. The merging
 * tests go through MergeFixture, which keeps template and result side by side in one temporary
 * folder, then compare paragraph texts, raw XML or whole entries of the result. Contract supplies
 * the values, and the expected strings in the tests repeat them, so the two must change together.
 * Tables reads rows, borders and bold type for the goods table test. The test of damaged templates
 * calls Merge directly, because there an error text is the expected outcome.
 */
#include "documents/merge/DocxMerge.h"

#include "tests/documents/DocxFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using DocxFixture::Paragraph;

namespace {

// Several values exist to exercise one rule each: markup characters and quotes, a CR LF pair with
// a tab, a value shaped like a placeholder, and a null string. 未知字段, 合同附件 and 合同货品 are left out on
// purpose of the names added here, as tests expect the first two to stay as typed and the last to
// be handled as the goods mark.
DocxMerge::MergeData Contract()
{
    DocxMerge::MergeData data;
    data.add(u"ID"_s, u"7"_s);
    data.add(u"合同编号"_s, u"HT-2024-001"_s);
    data.add(u"合同名称"_s, u"<钢材> & 配件 \"一期\""_s);
    data.add(u"XmID"_s, u"3"_s);
    data.add(u"合同主要内容"_s, u"第一行\r\n第二行\t完"_s);
    data.add(u"甲方名称"_s, u"#合同编号#"_s);
    data.add(u"合同金额"_s, QString());
    return data;
}

// The folder is deleted together with this object, so keep it alive for as long as the target or
// the template is read.
struct MergedFile {
    QTemporaryDir dir;
    QString target;
};

std::unique_ptr<MergedFile> MergeFixture(
    const DocxFixture::Package &package, const DocxMerge::MergeData &data)
{
    auto merged = std::make_unique<MergedFile>();
    // Tests that compare the result with its template open it under this same name.
    const QString source = merged->dir.filePath(u"template.docx"_s);
    merged->target = merged->dir.filePath(u"merged.docx"_s);
    DocxFixture::Write(source, package);
    // An empty string means success. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failure the object is still returned and the test
    // goes on.
    const QString error = DocxMerge::Merge(source, merged->target, data);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return merged;
}

QStringList BodyTexts(const MergedFile &merged)
{
    return DocxFixture::ParagraphTexts(DocxFixture::Entry(merged.target, u"word/document.xml"_s));
}

TEST(DocxMerge, PlaceholdersAreFoundWhereWordSplitThemAcrossRuns)
{
    // The runs of a paragraph are matched as one joined text. In the fourth case they join to
    // "#合同编号##XmID#": the first name ends at the second "#", the third "#" opens the next, and the
    // values "HT-2024-001" and "3" give "HT-2024-0013". In the case of 合同主要内容 the CR LF pair must
    // give a single line break.
    const struct {
        QStringList runs;
        QString expected;
    } cases[] = {
        {{u"编号："_s, u"#合同编号#"_s}, u"编号：HT-2024-001"_s},
        {{u"#合同"_s, u"编号#号"_s}, u"HT-2024-001号"_s},
        {{u"前#合"_s, u"同编"_s, u"号#后"_s}, u"前HT-2024-001后"_s},
        {{u"#"_s, u"合同编号"_s, u"#"_s, u"#XmID#"_s}, u"HT-2024-0013"_s},
        // Letter case of the name does not matter.
        {{u"#xmid#/#Id#"_s}, u"3/7"_s},
        // Values are text: markup characters are escaped, never read as XML.
        {{u"#合同名称#"_s}, u"<钢材> & 配件 \"一期\""_s},
        // A value that itself reads like a placeholder stays as it is.
        {{u"#甲方名称#"_s}, u"#合同编号#"_s},
        // A Null value gives an empty text.
        {{u"金额#合同金额#元"_s}, u"金额元"_s},
        // Line breaks and tabs of a value become Word's own.
        {{u"#合同主要内容#"_s}, u"第一行\n第二行\t完"_s},
        // Unknown names stay as typed; their closing "#" may open a real one.
        {{u"#未知字段#、#合同"_s, u"附件#"_s}, u"#未知字段#、#合同附件#"_s},
        {{u"#甲#合同编号#"_s}, u"#甲HT-2024-001"_s},
        {{u"单独的 # 号"_s}, u"单独的 # 号"_s},
        // A tab between the halves splits the text: no placeholder there.
        {{u"#合同"_s, u"\t"_s, u"编号#"_s}, u"#合同\t编号#"_s},
    };
    // The cases share one document, one paragraph each, so an unclosed "#" in one paragraph must
    // not reach into the next.
    QString body;
    for (const auto &c : cases)
        body += Paragraph(c.runs);
    const auto merged = MergeFixture({body, {}, {}}, Contract());
    const QStringList texts = BodyTexts(*merged);
    // Stops the test before texts is indexed out of range. It also shows that a value with a line
    // break stays within its paragraph.
    ASSERT_EQ(texts.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(texts[i], cases[i].expected) << i;
}

TEST(DocxMerge, TextTakesTheFormatOfTheRunWhereItsPlaceholderBegins)
{
    // The placeholder begins in a bold run and ends in a plain one. The whole value must land in
    // the bold run, and the plain run must pull none of it out.
    const auto merged
        = MergeFixture({Paragraph({u"*#合同"_s, u"编号#"_s, u"*粗"_s}), {}, {}}, Contract());
    const QString xml
        = QString::fromUtf8(DocxFixture::Entry(merged->target, u"word/document.xml"_s));
    // Matches the bold markup exactly as Paragraph writes it, so the run properties have to come
    // through the merge unaltered. Attributes on w:t may differ.
    static const QRegularExpression boldRuns(
        u"<w:r><w:rPr><w:b/></w:rPr><w:t[^>]*>([^<]*)</w:t>"_s);
    QStringList bold;
    for (const auto &m : boldRuns.globalMatch(xml))
        bold.append(m.captured(1));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(bold, (QStringList {u"HT-2024-001"_s, u"粗"_s}));
}

TEST(DocxMerge, TheHeaderIsFilledAndEveryOtherPartCopiedUnchanged)
{
    // The header also carries the goods mark. In the main text that mark is replaced, but here it
    // must stay as typed.
    const auto merged = MergeFixture(
        {Paragraph({u"正文 #合同编号#"_s}), Paragraph({u"页眉 #合同"_s, u"名称# #合同货品#"_s}),
            Paragraph({u"页脚 #"_s, u"ID#"_s})},
        Contract());
    EXPECT_EQ(BodyTexts(*merged), QStringList {u"正文 HT-2024-001"_s});
    EXPECT_EQ(
        DocxFixture::ParagraphTexts(DocxFixture::Entry(merged->target, u"word/header1.xml"_s)),
        QStringList {u"页眉 <钢材> & 配件 \"一期\" #合同货品#"_s});

    const QString source = merged->dir.filePath(u"template.docx"_s);
    // The lists are compared in order, so the merge may neither add, drop nor rearrange entries.
    EXPECT_EQ(DocxFixture::EntryNames(merged->target), DocxFixture::EntryNames(source));
    for (const QString &name : DocxFixture::EntryNames(merged->target)) {
        const QByteArray bytes = DocxFixture::Entry(merged->target, name);
        EXPECT_TRUE(DocxFixture::ParsesAsXml(bytes)) << name.toStdString();
        // The footer too keeps its placeholder.
        if (name != u"word/header1.xml" && name != u"word/document.xml") {
            // Compares the bytes of the entry. The styles part holds 合同编号 between "#" signs in a
            // comment, so a merge that also filled that part would be caught here.
            EXPECT_EQ(bytes, DocxFixture::Entry(source, name)) << name.toStdString();
        }
    }
}

// Only the header of the page the template opens at is searched: the first
// page's own when its section has one, else the section's default header.
TEST(DocxMerge, OnlyTheHeaderOfTheFirstPageIsFilled)
{
    using DocxFixture::Margin;
    // Each part starts with its own file name, so a mix-up between parts shows in the text as well
    // as a wrongly filled placeholder.
    auto margin = [](const QString &file, const QString &type, int section = 0) {
        return Margin {file, type, section, Paragraph({file + u" #合同编号#"_s})};
    };
    // An empty filled matches no file name, so each header and footer of that case must keep its
    // placeholder. In "later sections" the title page belongs to section 2, so section 0 still
    // opens with its default header2.xml. With a title page in section 0 but no "first" header,
    // the opening page has no header, and header2.xml stays as it is.
    const struct {
        const char *what;
        QList<Margin> margins;
        QStringList laterSections;
        QList<int> titlePages;
        QString filled; // the one part filled, or none
    } cases[] = {
        {"default header and footer",
            {margin(u"header2.xml"_s, u"default"_s), margin(u"footer2.xml"_s, u"default"_s),
                margin(u"footer3.xml"_s, u"first"_s)},
            {}, {}, u"header2.xml"_s},
        {"a first page of its own",
            {margin(u"header2.xml"_s, u"default"_s), margin(u"header3.xml"_s, u"first"_s),
                margin(u"header4.xml"_s, u"even"_s)},
            {}, {0}, u"header3.xml"_s},
        {"a first page of its own without a header", {margin(u"header2.xml"_s, u"default"_s)}, {},
            {0}, QString()},
        {"first page header not shown without a first page of its own",
            {margin(u"header2.xml"_s, u"default"_s), margin(u"header3.xml"_s, u"first"_s)}, {}, {},
            u"header2.xml"_s},
        {"later sections",
            {margin(u"header2.xml"_s, u"default"_s), margin(u"header3.xml"_s, u"default"_s, 1),
                margin(u"header4.xml"_s, u"first"_s, 2)},
            {Paragraph({u"二 #合同编号#"_s}), Paragraph({u"三"_s})}, {2}, u"header2.xml"_s},
        {"headers in later sections only", {margin(u"header2.xml"_s, u"default"_s, 1)},
            {Paragraph({u"二 #合同编号#"_s})}, {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto merged = MergeFixture(
            {Paragraph({u"正文 #合同编号#"_s}), {}, {}, c.margins, c.laterSections, c.titlePages},
            Contract());
        // value(0) gives an empty string when there is no paragraph, so a failed merge is reported
        // here and does not crash the test.
        EXPECT_EQ(BodyTexts(*merged).value(0), u"正文 HT-2024-001"_s);
        if (!c.laterSections.isEmpty()) {
            // Searched for instead of indexed, because the paragraph that ends a section adds an
            // empty string: the texts run 正文, empty, 二, and so on. The main text of later sections
            // is filled even though their headers are not.
            EXPECT_TRUE(BodyTexts(*merged).contains(u"二 HT-2024-001"_s));
        }
        for (const Margin &m : c.margins) {
            // For header2.xml this gives "header2.xml HT-2024-001" when it is the filled part,
            // otherwise the text as typed.
            const QString text
                = m.file + (m.file == c.filled ? u" HT-2024-001"_s : u" #合同编号#"_s);
            EXPECT_EQ(DocxFixture::ParagraphTexts(
                          DocxFixture::Entry(merged->target, u"word/"_s + m.file)),
                QStringList {text})
                << m.file.toStdString();
        }
    }
}

// The rows of the tables of the main text: each row its cell texts, and the
// border sizes (eighths of a point) and bold flag of its first cell.
struct TableRow {
    QStringList cells;
    // Side and size, as in "bottom:12", which is a line of 1.5 points; "bottom:2" is a quarter of
    // a point. With several sides on the cell, the last one read stays.
    QString border;
    bool bold;
};

// Reads the XML in one pass and adds to the newest table, row and cell, so it suits tables that
// are not nested: the end of an inner table would also end the outer one. Several texts in a cell
// are joined without a separator.
QList<QList<TableRow>> Tables(const QByteArray &xml)
{
    QList<QList<TableRow>> tables;
    QXmlStreamReader r(xml);
    // Set between the tags of w:tcBorders, where each child element is one side of the border. A
    // row's cell count is 1 just while its first cell is being read, which is how border and bold
    // are limited to that cell.
    bool inBorders = false;
    bool inTable = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto name = r.qualifiedName();
            if (name == u"w:tbl") {
                tables.append(QList<TableRow>());
                inTable = true;
            } else if (!inTable) {
                continue;
            } else if (name == u"w:tr")
                tables.last().append(TableRow {{}, {}, false});
            else if (name == u"w:tc")
                tables.last().last().cells.append(QString());
            else if (name == u"w:tcBorders")
                inBorders = true;
            else if (inBorders && tables.last().last().cells.size() == 1)
                tables.last().last().border
                    = name.mid(2) + u':' + r.attributes().value(u"w:sz"_s).toString();
            else if (name == u"w:b" && tables.last().last().cells.size() == 1)
                tables.last().last().bold = true;
            else if (name == u"w:t")
                tables.last().last().cells.last() += r.readElementText();
        } else if (r.isEndElement() && r.qualifiedName() == u"w:tcBorders") {
            inBorders = false;
        } else if (r.isEndElement() && r.qualifiedName() == u"w:tbl") {
            inTable = false;
        }
    }
    return tables;
}

TEST(DocxMerge, GoodsTableStandsBehindTheFirstMarkWithOneRowPerLine)
{
    const QStringList header {u"序号"_s, u"产品编号"_s, u"名称"_s, u"数量"_s, u"单价"_s, u"小计"_s};
    // Each line gives the five columns after the running number. The total is passed in as text
    // and must appear as given. The last line has null price and subtotal, which must give empty
    // cells and not shift the row.
    const struct {
        QList<QStringList> lines;
        QString total;
    } cases[] = {
        {{}, u"0"_s},
        {{{u"CP01"_s, u"钢管"_s, u"2"_s, u"1.5"_s, u"3"_s}}, u"3"_s},
        {{{u"CP01"_s, u"钢管"_s, u"2"_s, u"1.5"_s, u"3"_s},
             {u"CP02"_s, u"<阀门> & 件"_s, u"1"_s, u"0.1"_s, u"0.1"_s},
             {u"CP03"_s, u"螺栓"_s, u"3"_s, QString(), QString()}},
            u"3.1"_s},
    };
    for (const auto &c : cases) {
        DocxMerge::MergeData data = Contract();
        data.goods.rows = c.lines;
        data.goods.total = c.total;
        // The mark stands inside a paragraph, split across two runs, and
        // again in the next paragraph.
        const auto merged = MergeFixture(
            {Paragraph({u"货品：#合同"_s, u"货品#（见下表）"_s}) + Paragraph({u"#合同货品#之后"_s}),
                {}, {}},
            data);
        const QByteArray xml = DocxFixture::Entry(merged->target, u"word/document.xml"_s);
        ASSERT_TRUE(DocxFixture::ParsesAsXml(xml));
        const QString body = QString::fromUtf8(xml);
        // Both marks must be gone, the one split across runs as well as the second, which gets no
        // table of its own.
        EXPECT_FALSE(body.contains(u"合同货品"_s));
        const QList<QList<TableRow>> tables = Tables(xml);
        // Without goods lines no table is written, not even for the total "0", and the paragraph
        // with the first mark stays in one piece.
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(tables.isEmpty());
            EXPECT_EQ(
                DocxFixture::ParagraphTexts(xml), (QStringList {u"货品：（见下表）"_s, u"之后"_s}));
            continue;
        }
        ASSERT_EQ(tables.size(), 1);
        // The table stands where the first mark stood: the paragraph is split there.
        const QStringList texts = DocxFixture::ParagraphTexts(xml);
        // ParagraphTexts also returns the paragraphs inside the table cells, so only the two ends
        // are checked here. The position of the text in between is checked by its offset in the
        // XML.
        EXPECT_EQ(texts.first(), u"货品："_s);
        EXPECT_EQ(texts.last(), u"之后"_s);
        EXPECT_LT(body.indexOf(u"货品："_s), body.indexOf(u"<w:tbl>"_s));
        // The rest of the split paragraph must follow the table directly, with nothing in between.
        EXPECT_TRUE(body.mid(body.indexOf(u"</w:tbl>"_s)).startsWith(u"</w:tbl><w:p>"_s));
        EXPECT_GT(body.indexOf(u"（见下表）"_s), body.indexOf(u"</w:tbl>"_s));
        EXPECT_LT(body.indexOf(u"（见下表）"_s), body.indexOf(u"之后"_s));

        const QList<TableRow> &rows = tables.first();
        // One row for the headings and one for the total: three goods lines make five rows.
        ASSERT_EQ(rows.size(), c.lines.size() + 2);
        EXPECT_EQ(rows.first().cells, header);
        EXPECT_TRUE(rows.first().bold);
        EXPECT_EQ(rows.first().border, u"bottom:12"_s);
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // The first cell is a running number from 1, put before the five values of the line to
            // match the six headings.
            EXPECT_EQ(rows[i + 1].cells, QStringList {QString::number(i + 1)} + c.lines[i]);
            EXPECT_FALSE(rows[i + 1].bold);
            EXPECT_EQ(rows[i + 1].border, u"bottom:2"_s);
        }
        // The total stands in the sixth column, under 小计, behind five empty cells.
        EXPECT_EQ(rows.last().cells,
            (QStringList {QString(), QString(), QString(), QString(), QString(), c.total}));
        EXPECT_EQ(rows.last().border, u"top:12"_s);
    }
}

TEST(DocxMerge, DamagedTemplatesAreReportedNotFilled)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"merged.docx"_s);
    const QString notZip = dir.filePath(u"plain.docx"_s);
    {
        // The inner block closes the file, so its bytes are on disk before Merge opens it.
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a zip package");
    }
    const QString noBody = dir.filePath(u"nobody.docx"_s);
    // A readable zip that has no word/document.xml, the part the merge fills.
    DocxFixture::WriteZip(noBody, {{u"word/styles.xml"_s, "<w:styles/>"}});
    const QString brokenXml = dir.filePath(u"broken.docx"_s);
    DocxFixture::WriteZip(brokenXml, {{u"word/document.xml"_s, "<w:document><w:body>"}});
    // Apart from its DTD this part is well-formed, so it is the document type declaration that
    // must be refused.
    const QString withDtd = dir.filePath(u"dtd.docx"_s);
    DocxFixture::WriteZip(withDtd,
        {{u"word/document.xml"_s,
            "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w:document/>"}});
    for (const QString &path :
        {notZip, noBody, brokenXml, withDtd, dir.filePath(u"missing.docx"_s)})
        EXPECT_FALSE(DocxMerge::Merge(path, target, Contract()).isEmpty()) << path.toStdString();
    EXPECT_FALSE(DocxMerge::IsDocxPackage(notZip));
    // IsDocxPackage accepts this package although Merge reports an error for it, so a true result
    // does not promise that a merge will work.
    EXPECT_TRUE(DocxMerge::IsDocxPackage(noBody));
}

} // namespace
