/*
 * Follows contract printing from database rows to the preview window: reading the texts that
 * replace the placeholders, converting documents through the office program, and painting or
 * previewing the resulting PDFs. The stages are tested singly, and PrintDoc then runs them as one
 * chain. InsertContracts() supplies a contract with nearly every value and one with almost none,
 * so look-ups are seen both found and empty. PrintDoc reports through message boxes and a modal
 * preview, so its tests hold a ScriptedDesktopGuard that records both. The last test needs the
 * real converter and pdftotext.
 */
#include "documents/merge/ContractMerge.h"

#include "core/Globals.h"
#include "documents/merge/MergeValues.h"
#include "documents/merge/OfficeConverter.h"
#include "documents/merge/PdfPages.h"
#include "platform/db/Database.h"
#include "platform/ui/StyledButton.h"
#include "tests/documents/DocxFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using DocxFixture::Paragraph;

namespace {

constexpr auto Title = u"合同管理";

// Two contracts: the first with every look-up, a project, party A and goods;
// the second without name, project, goods or customers.
struct Contracts {
    qint64 full = 0;
    qint64 bare = 0;
    qint64 project = 0;
};

// Needs an open database, so a Workstation must exist before the call.
Contracts InsertContracts()
{
    // The ids are fixed because the contract below refers to them: PZ is 9001, YWY is 9002 and
    // SFLX is 9003.
    for (const auto &[id, name] :
        {std::pair {9001, u"人民币"_s}, {9002, u"张三"_s}, {9003, u"收款"_s}})
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 0, name});
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {9011, 0, u"销售合同"_s});
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {9021, 0, u"销售部"_s});
    // KHh is null on a customer that exists, so its placeholder is filled with an empty text
    // instead of being left as typed.
    const qint64 partyA
        = gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"Customer_Address"_s, u"KHh"_s},
            {u"甲方 <有限> & 公司"_s, u"北京市"_s, QVariant()});
    Contracts c;
    c.project
        = gConn.insert(u"T_Project"_s, {u"Bh"_s, u"XMMC"_s, u"SSBM"_s, u"GCTZ"_s, u"HTQSRQ"_s},
            {u"XM-01"_s, u"一期工程"_s, 9021, 2500000, QDate(2024, 1, 2)});
    // YFKHID 424242 belongs to no customer, which gives the case of a party id that leads nowhere.
    c.full = gConn.insert(u"T_Contract"_s,
        {u"Bh"_s, u"MC"_s, u"ClassID"_s, u"XmID"_s, u"YWY"_s, u"PZ"_s, u"ZJE"_s, u"QDRQ"_s,
            u"SSBM"_s, u"JFKHID"_s, u"YFKHID"_s, u"HTZT"_s, u"SFLX"_s, u"S1"_s, u"ISSP"_s,
            u"ADDTIME"_s},
        {u"HT-001"_s, u"钢材采购"_s, 9011, c.project, 9002, 9001, 12000.5, QDate(2024, 3, 5), 9021,
            partyA, 424242, 116, 9003, 0.1, 1, QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))});
    // XmID 0 means no project. The time is midnight, so 添加时间 is expected as a date alone,
    // 2024-4-1.
    c.bare = gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"XmID"_s, u"ADDTIME"_s},
        {u"HT-002"_s, 0, QDateTime(QDate(2024, 4, 1), QTime(0, 0))});
    const qint64 pipe = gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s}, {u"CP01"_s, u"钢管"_s});
    const qint64 valve = gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s}, {u"CP02"_s, u"阀门"_s});
    // Amounts are quantity times price: 2 × 1.5 = 3 here and 3 × 0.1 = 0.3 for the next line, 3.3
    // together.
    gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
        {c.full, pipe, 2, 1.5});
    gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
        {c.full, valve, 3, 0.1});
    return c;
}

// Keeps apart two results that look alike: a name that is known but empty gives an empty text,
// while an unknown name, which find answers with a null pointer, gives (none).
QString TextOf(const DocxMerge::MergeData &data, const QString &name)
{
    const QString *text = data.find(name);
    return text ? *text : u"(none)"_s;
}

TEST(ContractMerge, ReadsTheTextsOfTheContractItsProjectPartiesAndGoods)
{
    Workstation ws;
    const Contracts c = InsertContracts();
    // The unknown id 777777 is left out of the result without an error. The order of the result is
    // not relied on, so the two contracts are told apart by id below.
    const QList<MergeValues::ContractTexts> read = MergeValues::Read({c.bare, c.full, 777777});
    ASSERT_EQ(read.size(), 2);
    const auto &full = read[0].id == c.full ? read[0] : read[1];
    const auto &bare = read[0].id == c.full ? read[1] : read[0];

    // Numbers are expected without trailing zeros and dates without leading ones, as in 12000.5
    // and 2024-3-5. An empty text means the placeholder is replaced by nothing; (none) means it
    // stays in the document.
    const struct {
        const char16_t *name;
        QString full;
        QString bare;
    } cases[] = {
        {u"ID", QString::number(c.full), QString::number(c.bare)},
        {u"合同编号", u"HT-001"_s, u"HT-002"_s},
        {u"合同名称", u"钢材采购"_s, u""_s},
        {u"合同类别", u"销售合同"_s, u""_s},
        {u"币种", u"人民币"_s, u""_s},
        {u"业务员", u"张三"_s, u""_s},
        {u"隶属部门", u"销售部"_s, u""_s},
        {u"收付类型", u"收款"_s, u""_s},
        {u"合同金额", u"12000.5"_s, u""_s},
        {u"数值一", u"0.1"_s, u""_s},
        {u"签定日期", u"2024-3-5"_s, u""_s},
        {u"添加时间", u"2024-3-5 9:30:15"_s, u"2024-4-1"_s},
        {u"是否审批", u"1"_s, u"0"_s},
        {u"甲方名称", u"甲方 <有限> & 公司"_s, u""_s},
        // A party id without a customer row: the look-up is empty and the
        // party's own placeholders stay as typed.
        {u"乙方名称", u""_s, u""_s},
        {u"乙方客户名称", u"(none)"_s, u"(none)"_s},
        {u"YFKHID", u"424242"_s, u""_s},
        {u"甲方客户名称", u"甲方 <有限> & 公司"_s, u"(none)"_s},
        {u"甲方客户地址", u"北京市"_s, u"(none)"_s},
        {u"甲方开户行", u""_s, u"(none)"_s},
        {u"项目名称", u"一期工程"_s, u"(none)"_s},
        {u"项目所属部门", u"销售部"_s, u"(none)"_s},
        {u"工程投资", u"2500000"_s, u"(none)"_s},
        {u"项目起始日期", u"2024-1-2"_s, u"(none)"_s},
        {u"XmID", QString::number(c.project), u"0"_s},
    };
    for (const auto &k : cases) {
        const QString name = QString::fromUtf16(k.name);
        EXPECT_EQ(TextOf(full.data, name), k.full) << name.toStdString();
        EXPECT_EQ(TextOf(bare.data, name), k.bare) << name.toStdString();
    }

    // Each row holds code, name, quantity, price and amount. In binary floating point 3 × 0.1
    // comes out slightly above 0.3, so the amount has to be rounded before it becomes text.
    EXPECT_EQ(full.data.goods.rows,
        (QList<QStringList> {{u"CP01"_s, u"钢管"_s, u"2"_s, u"1.5"_s, u"3"_s},
            {u"CP02"_s, u"阀门"_s, u"3"_s, u"0.1"_s, u"0.3"_s}}));
    EXPECT_EQ(full.data.goods.total, u"3.3"_s);
    EXPECT_TRUE(bare.data.goods.rows.isEmpty());
}

QString WriteTemplate(const QString &path)
{
    // The placeholder #合同编号# is split in two pieces here, as Word may split text into runs, and
    // must still be recognised as one. The goods placeholder stands alone in its paragraph, and
    // the footer holds a placeholder that the merge leaves as it is.
    DocxFixture::Write(path,
        {Paragraph({u"合同编号：#合同"_s, u"编号#"_s}) + Paragraph({u"合同名称：#合同名称#"_s})
                + Paragraph({u"币种：#币种#；甲方：#甲方名称#"_s}) + Paragraph({u"#合同货品#"_s})
                + Paragraph({u"结束"_s}),
            Paragraph({u"页眉 #合同编号#"_s}), Paragraph({u"页脚 #业务员#"_s})});
    return path;
}

// A workstation with the two contracts and a .docx template.
class TemplateMerge : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the title is set once the workstation
    // exists.
    TemplateMerge() { gSysTitle = QString::fromUtf16(Title); }

    // The order of these members matters: the contracts are inserted into the database of ws, and
    // the template is written into dir.
    Workstation ws;
    const Contracts c = InsertContracts();
    QTemporaryDir dir;
    const QString docx = WriteTemplate(dir.filePath(u"模板.docx"_s));
};

TEST_F(TemplateMerge, EveryFailureIsToldToTheOperator)
{
    const QString missing = dir.filePath(u"missing.docx"_s);
    const QString emptyPath = dir.filePath(u"bin"_s);
    // An empty directory: used as the whole PATH, it offers no converter to find.
    QDir().mkpath(emptyPath);
    // 1.3 KB packed, 50,000 elements one inside the other.
    const QString deep = dir.filePath(u"deep.docx"_s);
    // Opening and closing tags match in number, so the XML is well formed and the depth alone can
    // be the reason for refusing it.
    DocxFixture::Write(deep,
        {Paragraph({u"#合同编号#"_s}) + u"<w:p>"_s + QString(u"<w:r>"_s).repeated(50000)
                + QString(u"</w:r>"_s).repeated(50000) + u"</w:p>"_s,
            {}, {}});

    // The same template with its main text cut off half-way.
    const QString cut = dir.filePath(u"cut.docx"_s);
    {
        // Copies the package entry by entry and halves the main text alone. The archive itself
        // stays readable, so the failure has to come from the XML.
        ZipPackage::Entries entries;
        for (const QString &name : DocxFixture::EntryNames(docx)) {
            QByteArray bytes = DocxFixture::Entry(docx, name);
            if (name == u"word/document.xml"_s)
                bytes.truncate(bytes.size() / 2);
            entries.append({name, bytes});
        }
        DocxFixture::WriteZip(cut, entries);
    }

    // Each row breaks one thing and leaves the rest usable. The last has a good template and an
    // existing contract, so it gets as far as the converter.
    const struct {
        QString docPath;
        QList<qint64> ids;
        QByteArray path; // PATH while the merge runs; empty: unchanged
        QString message;
    } cases[] = {
        {cut, {c.full}, {},
            u"无法读取合同模板：文档内容无法读取(word/document.xml)：XML 内容不完整，没有结束。"
            u"请用 WORD 打开该文件，重新保存后再试。"_s},
        {QString(), {c.full}, {}, u"没有可用的合同模板，无法套打。"_s},
        {missing, {c.full}, {}, u"无法读取合同模板："_s + missing},
        {docx, {999999}, {}, u"未找到要套打的合同。"_s},
        {deep, {c.full}, {},
            u"无法读取合同模板：文档内容无法读取(word/document.xml)：XML 元素嵌套超过 1000 层。"_s},
        {docx, {c.full}, QFile::encodeName(emptyPath),
            u"未找到文档转换程序 LibreOffice，无法转换、预览或打印 WORD 文档。请先安装 LibreOffice Writer。"_s},
    };
    // Read once before the loop, so that the true value is restored and not one set by an earlier
    // case.
    const QByteArray path = qgetenv("PATH");
    for (const auto &k : cases) {
        // A fresh guard for each case starts with no messages, so the count of 1 is this case's
        // own.
        ScriptedDesktopGuard desktop;
        if (!k.path.isEmpty())
            qputenv("PATH", k.path);
        const bool printed = PrintDoc(nullptr, k.docPath, k.ids, MergeOutput::Preview);
        // Restored before the checks, because a failed ASSERT leaves the test at once and would
        // leave PATH changed for the tests after it.
        qputenv("PATH", path);
        EXPECT_FALSE(printed);
        ASSERT_EQ(desktop->messages.size(), 1) << k.message.toStdString();
        EXPECT_EQ(desktop->messages[0].prompt, k.message);
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].title, QString::fromUtf16(Title));
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
}

// A stand-in for the converter: a script with the given body.
QString FakeConverter(const QTemporaryDir &dir, const QByteArray &body)
{
    // The name is fixed, so a second call in the same directory replaces the earlier script.
    const QString path = dir.filePath(u"fake-office"_s);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    // The script has to be closed before it is run: its text must be on disk, and Linux refuses to
    // execute a file that is open for writing.
    script.close();
    // Without the execute permission the process could not be started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(OfficeConverter, RunsWithAnArgumentListAPrivateProfileAndATimeLimit)
{
    QTemporaryDir dir;
    // A file name a shell would take apart: it must arrive as one argument.
    const QString input = dir.filePath(u"a b;$(touch x) '合同'.doc"_s);
    const QString args = dir.filePath(u"args.txt"_s);

    // The script writes each argument on a line of its own to args.txt. The empty loop leaves the
    // last argument in `last`, and a .docx with the same base name is then written beside it.
    // Input and output share dir, so the result lies where Convert is told to put it.
    const auto recorder = FakeConverter(dir,
        "printf '%s\\n' \"$@\" > '" + QFile::encodeName(args)
            + "'\n"
              "for last; do :; done\n"
              "echo converted > \"$(dirname \"$last\")/$(basename \"$last\" .doc).docx\"");
    const OfficeConverter::Result done = OfficeConverter::Convert(
        {input}, u"docx:MS Word 2007 XML"_s, u"docx"_s, dir.path(), {recorder, 10'000});
    ASSERT_TRUE(done.ok()) << done.message().toStdString();
    EXPECT_EQ(done.outputs, QStringList {dir.filePath(u"a b;$(touch x) '合同'.docx"_s)});
    QFile file(args);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList passed = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Guards the access to passed[0] and passed.last() below.
    ASSERT_FALSE(passed.isEmpty());
    EXPECT_TRUE(passed[0].startsWith(u"-env:UserInstallation=file:///"_s))
        << passed[0].toStdString();
    for (const QString &flag : {u"--headless"_s, u"--norestore"_s, u"--nolockcheck"_s})
        EXPECT_TRUE(passed.contains(flag)) << flag.toStdString();
    EXPECT_EQ(passed.last(), input);
    // A shell that had expanded the file name would have run touch and created x.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"x"_s)));
    const QString profile = QUrl(passed[0].mid(passed[0].indexOf(u'=') + 1)).toLocalFile();
    QFile settings(profile + u"/user/registrymodifications.xcu"_s);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("DisableMacrosExecution"));

    // The first script's error output must reach the message. The second succeeds but writes
    // nothing, and the .docx left in dir by the run above must not be taken for its result. The
    // third outlasts the limit of 500 ms.
    const struct {
        QByteArray body;
        OfficeConverter::Outcome outcome;
        QString message;
    } failures[] = {
        {"echo 'source file could not be loaded' >&2; exit 3", OfficeConverter::Outcome::Failed,
            u"WORD 文档转换失败：source file could not be loaded"_s},
        {"exit 0", OfficeConverter::Outcome::Failed, u"WORD 文档转换失败。"_s},
        {"sleep 30", OfficeConverter::Outcome::TimedOut, u"WORD 文档转换超时，已停止转换。"_s},
    };
    for (const auto &f : failures) {
        QElapsedTimer clock;
        clock.start();
        const OfficeConverter::Result r = OfficeConverter::Convert(
            {input}, u"docx"_s, u"docx"_s, dir.path(), {FakeConverter(dir, f.body), 500});
        EXPECT_EQ(r.outcome, f.outcome) << f.body.toStdString();
        EXPECT_EQ(r.message(), f.message);
        // Well below the 30 seconds of the sleeping script, so the converter was not waited for to
        // its end.
        EXPECT_LT(clock.elapsed(), 10'000);
    }
    // A program that cannot be found is an outcome of its own, separate from one that ran and
    // failed.
    const OfficeConverter::Result missing = OfficeConverter::Convert(
        {input}, u"docx"_s, u"docx"_s, dir.path(), {dir.filePath(u"no-such-program"_s), 500});
    EXPECT_EQ(missing.outcome, OfficeConverter::Outcome::Missing);
}

// A PDF of pages of the given sizes, each page numbered in its text.
void WritePdf(const QString &path, const QList<QPageSize> &sizes)
{
    QPdfWriter writer(path);
    // Set before the painter begins, because the painter opens the first page and that page takes
    // the size in force then.
    writer.setPageSize(sizes.first());
    // Declared after the writer, so it is destroyed first and finishes drawing before the file is
    // closed.
    QPainter painter(&writer);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it has to be set before newPage.
            writer.setPageSize(sizes[i]);
            writer.newPage();
        }
        painter.drawText(QPointF(200, 400), u"page %1"_s.arg(i + 1));
    }
}

TEST(ContractMerge, PrintsEveryPageOfEveryContractInItsOwnSize)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(u"1.pdf"_s);
    const QString second = dir.filePath(u"2.pdf"_s);
    WritePdf(first, {QPageSize(QPageSize::A4)});
    // The A5 page sits between two A4 pages in the combined order, so a size carried over from the
    // page before would be noticed.
    WritePdf(second, {QPageSize(QPageSize::A5), QPageSize(QPageSize::A4)});
    PdfPages pages;
    // load returns an error text, and an empty one means success.
    ASSERT_TRUE(pages.load({first, second}).isEmpty());
    EXPECT_EQ(pages.pageCount(), 3);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
    pages.paint(&printer, 100);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 3);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    // Sizes are in points, where A4 is about 595 × 842 and A5 about 420 × 595. A tolerance of 2
    // absorbs rounding without confusing the two.
    for (const auto &[page, size] : {std::pair {0, a4}, {1, a5}, {2, a4}}) {
        EXPECT_NEAR(printed.pagePointSize(page).width(), size.width(), 2) << page;
        EXPECT_NEAR(printed.pagePointSize(page).height(), size.height(), 2) << page;
    }

    const QString notPdf = dir.filePath(u"not.pdf"_s);
    // Opening for writing creates an empty file, which is no PDF. One bad file must make the whole
    // load report an error, though the first is good.
    QFile(notPdf).open(QIODevice::WriteOnly);
    EXPECT_FALSE(pages.load({first, notPdf}).isEmpty());
}

// The preview opens on the top of the first page, where the text begins,
// and keeps where the operator scrolls to.
TEST(ContractMerge, PreviewOpensAtTheTopOfTheFirstPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"1.pdf"_s);
    WritePdf(pdf, {QPageSize(QPageSize::A4), QPageSize(QPageSize::A4)});
    PdfPages pages;
    ASSERT_TRUE(pages.load({pdf}).isEmpty());
    MergePreview preview(pages);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Gives the preview time to lay out its pages; the scroll range is not meaningful before that.
    QTest::qWait(100);
    const QString shots = qEnvironmentVariable("ZENTARO_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        preview.grab().save(shots + u"/merge-preview-top.png"_s);
    }
    // QPrintPreviewWidget offers no access to its scroll position, so the test reaches for the
    // graphics view inside it.
    auto *view = preview.vp->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum()); // a page is taller than the window
    EXPECT_EQ(preview.vp->currentPage(), 1);
    EXPECT_EQ(bar->value(), bar->minimum());

    // Three quarters of the way down two equal pages lies on the second: a range of 0 to 1000
    // gives 750.
    const int scrolled = bar->minimum() + (bar->maximum() - bar->minimum()) * 3 / 4;
    bar->setValue(scrolled);
    // The wait leaves time for a delayed jump back to the top, which would then fail the next
    // check.
    QTest::qWait(50);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(preview.vp->currentPage(), 2);
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    // The dash sends the text to standard output, and UTF-8 is asked for because the contracts
    // hold Chinese text.
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    // Also fails if pdftotext could not be started.
    EXPECT_TRUE(p.waitForFinished(30'000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With the converter installed as the set-up does: a Word 97 template is
// converted, filled once per contract, turned into PDF and previewed.
TEST_F(TemplateMerge, WordTemplateIsFilledPerContractAndPreviewed)
{
    // Makes the old-format template from the .docx with the real converter. The check below
    // confirms that it is no .docx package, so PrintDoc has to convert it back before filling it.
    const OfficeConverter::Result doc
        = OfficeConverter::Convert({docx}, u"doc:MS Word 97"_s, u"doc"_s, dir.path());
    ASSERT_TRUE(doc.ok()) << doc.message().toStdString();
    ASSERT_FALSE(DocxMerge::IsDocxPackage(doc.outputs[0]));

    ScriptedDesktopGuard desktop;
    QStringList texts;
    int pageCount = 0;
    // Runs inside PrintDoc while the preview is open. The checks that need the window or its PDF
    // files are done here, and the texts are kept for the comparison afterwards.
    desktop->onModal = [&](QDialog *dialog) {
        auto *preview = dynamic_cast<MergePreview *>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        for (const QString &pdf : preview->pages().files())
            texts.append(PdfText(pdf));
        preview->show();
        // The pages are counted after a wait, once the shown preview has had time to lay them out.
        QTest::qWait(200);
        pageCount = preview->vp->pageCount();
        const QString shots = QFile::decodeName(qgetenv("ZENTARO_SHOTS"));
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            preview->grab().save(shots + u"/merge-preview.png"_s);
        }
        QTest::mouseClick(preview->cmdNext, Qt::LeftButton);
        EXPECT_EQ(preview->vp->currentPage(), 2);
        EXPECT_EQ(preview->lblPage->text(), u"第 2 页，共 2 页"_s);
        if (!shots.isEmpty())
            preview->grab().save(shots + u"/merge-preview-page2.png"_s);
        QTest::mouseClick(preview->cmdClose, Qt::LeftButton);
        EXPECT_FALSE(preview->isVisible());
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(PrintDoc(nullptr, doc.outputs[0], {c.full, c.bare}, MergeOutput::Preview));
    EXPECT_TRUE(desktop->messages.isEmpty())
        << (desktop->messages.isEmpty() ? "" : desktop->messages[0].prompt.toStdString());
    // Guards the two indexes below. Two files with two pages in all mean one page for each
    // contract.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(pageCount, 2);
    // The order of the files is not assumed; the contract number in the text tells which is which.
    const QString &full = texts[0].contains(u"HT-001"_s) ? texts[0] : texts[1];
    const QString &bare = texts[0].contains(u"HT-001"_s) ? texts[1] : texts[0];
    for (const QString &expected : {u"合同编号：HT-001"_s, u"合同名称：钢材采购"_s,
             u"币种：人民币；甲方：甲方 <有限> & 公司"_s, u"页眉 HT-001"_s, u"页脚 #业务员#"_s,
             u"钢管"_s, u"阀门"_s, u"3.3"_s})
        EXPECT_TRUE(full.contains(expected)) << expected.toStdString() << "\n"
                                             << full.toStdString();
    // Each contract starts from an unfilled template, so nothing of the other may appear in it.
    EXPECT_FALSE(full.contains(u"HT-002"_s));
    // The footer keeps its placeholder; nothing else does.
    EXPECT_EQ(full.count(u'#'), 2);
    EXPECT_TRUE(bare.contains(u"合同编号：HT-002"_s)) << bare.toStdString();
    EXPECT_FALSE(bare.contains(u"钢管"_s));
}

} // namespace
