/*
 * Works the scanning dialog through the import dialog that opens it, once with SANE's test scanner
 * present and once with none. A case writes the SANE settings, prepares and shows a frmWddy, and
 * clicks its Command5; the desktop's onModal hook then hands the frmScann to the case's callback
 * while that click is still running. What the scan brought back is read afterwards from the import
 * grid, the prompts and the temp/scann folder. The settings must be written before the scanning
 * dialog looks for devices, so SaneConfig is built first.
 */
#include "documents/frmScann.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "tests/documents/ImportFixture.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// SANE reads its settings from a private folder: the dll backend loads the
// backends listed there, here SANE's own test scanner or none. SANE keeps the
// folder it found first for the life of the process, so every case uses the
// same folder and writes its own settings into it.
class SaneConfig {
public:
    explicit SaneConfig(bool withTestScanner)
    {
        // Static, so the folder outlives the case that made it. A folder owned by the object would
        // be deleted with it and leave SANE pointing at nothing in later cases.
        static QTemporaryDir dir;
        static const bool set = qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
        EXPECT_TRUE(set);
        QFile dll(dir.filePath(u"dll.conf"_s));
        // Truncate drops the line an earlier case wrote; otherwise the case without a scanner
        // would still find one.
        EXPECT_TRUE(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (withTestScanner)
            dll.write("test\n");
        QFile test(dir.filePath(u"test.conf"_s));
        EXPECT_TRUE(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A single device gives Combo1 exactly one entry, test:0. Both files are flushed and
        // closed by their destructors when the constructor ends, so the settings are on disk
        // before the case goes on.
        test.write("number_of_devices 1\nmode Gray\ndepth 8\nresolution 50\n"
                   "test-picture \"Grid\"\n");
    }
};

class ScannTest : public ImportTest {
protected:
    ScannTest() { gIsManager = true; }

    // Opens the scanning dialog from the import dialog's button and lets
    // drive() work it while it is shown.
    void scanFrom(frmWddy &import, const std::function<void(frmScann &)> &drive)
    {
        bool shown = false;
        desktop->onModal = [&](QDialog *dialog) {
            auto *scanner = qobject_cast<frmScann *>(dialog);
            // The expectation only records a failure, and ASSERT cannot be used in a lambda that
            // returns a value, so the check below it does the leaving.
            EXPECT_NE(scanner, nullptr);
            if (!scanner)
                return int(QDialog::Rejected);
            shown = true;
            // The hook stands where the modal loop would run, so it shows the dialog itself and
            // waits until it is exposed before sending it keys and clicks.
            scanner->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(scanner));
            drive(*scanner);
            return scanner->result();
        };
        QTest::mouseClick(import.Command5, Qt::LeftButton);
        // Fails if the click opened no scanning dialog; without it the expectations inside drive()
        // would be skipped unnoticed.
        EXPECT_TRUE(shown);
        // The hook refers to shown and drive, which end with this call, so it must not stay
        // installed.
        desktop->onModal = nullptr;
    }
};

TEST_F(ScannTest, APageFromTheTestScannerIsListedAndStoredAsADocument)
{
    SaneConfig sane(true);
    frmWddy import;
    ASSERT_TRUE(import.Prepare(QString::fromUtf16(Owner), frmWddy::ContractList, 0, 2001));
    show(import);
    scanFrom(import, [&](frmScann &s) {
        EXPECT_EQ(s.windowTitle(), u"扫描文件"_s);
        ASSERT_EQ(s.Combo1->count(), 1);
        EXPECT_TRUE(s.Combo1->itemText(0).contains(u"test:0"_s));
        s.Text1->setFocus();
        s.Text1->insert(u"合同扉页"_s); // as an input method commits it
        QTest::mouseClick(s.Command1, Qt::LeftButton);
        EXPECT_EQ(s.result(), QDialog::Accepted);
    });
    // Checked before the import below, which adds a prompt of its own when it completes.
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();

    const QString path = ws.file(u"temp/scann/合同扉页.jpg"_s);
    // Row 0 is the header, so two rows mean one page.
    ASSERT_EQ(import.VSFlexGrid1->Rows(), 2);
    EXPECT_EQ(column(import, 0), QStringList {u"1"_s});
    EXPECT_EQ(column(import, 1), QStringList {u"合同扉页.jpg"_s});
    EXPECT_EQ(column(import, 2), QStringList {path});
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(column(import, 3), QStringList {frmWddy::SizeText(size) + u"KB"_s});
    // The page is decoded, not judged by its suffix: an unreadable file gives a null image of
    // width 0 and fails the size checks.
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage page = reader.read();
    EXPECT_GT(page.width(), 50);
    EXPECT_GT(page.height(), 50);

    QTest::mouseClick(import.Command2, Qt::LeftButton);
    EXPECT_EQ(column(import, 4), QStringList {u"成功"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE FileName = ? AND FileExtName = 'jpg' "
                    "AND FileSize = ?"_s,
                  {u"合同扉页"_s, size}),
        1);
    // The page stays in its folder after the import.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ScannTest, TheNameIsReducedToAPlainFileNameTypedOrPasted)
{
    // Forbidden characters are dropped, not treated as separators: "../../etc/x|y" loses its dots,
    // slashes and bar and becomes "etcxy". Outer blanks go, inner ones stay. A name made only of
    // such characters comes out empty, and the dialog refuses it.
    const struct {
        const char16_t *text;
        const char16_t *name;
    } cases[] = {{u"a.b:c", u"abc"}, {u"../../etc/x|y", u"etcxy"}, {u"  合同 扉页  ", u"合同 扉页"},
        {u"..", u""}, {u"a\tb\nc", u"abc"}, {u"<>?*\"'\\,", u""}};
    for (const auto &c : cases)
        EXPECT_EQ(frmScann::ScanFileName(QString::fromUtf16(c.text)), QString::fromUtf16(c.name))
            << QString::fromUtf16(c.text).toStdString();

    SaneConfig sane(true);
    frmWddy import;
    ASSERT_TRUE(import.Prepare(QString::fromUtf16(Owner), frmWddy::ContractList, 0, 2001));
    show(import);
    scanFrom(import, [&](frmScann &s) {
        // Typed: the twelve characters never reach the box.
        s.Text1->setFocus();
        QTest::keyClicks(s.Text1, u"a.b:c"_s);
        EXPECT_EQ(s.Text1->text(), u"abc"_s);
        // Pasted: the whole name is checked before the scan; Enter scans.
        s.Text1->clear();
        QTest::keyClick(s.Text1, Qt::Key_Return);
        EXPECT_EQ(prompts(), QStringList {u"文件名不能为空。"_s});
        EXPECT_EQ(desktop->messages[0].style, vbOKOnly | vbCritical);
        EXPECT_TRUE(s.isVisible());
        // Only dots and slashes, so nothing is left and the empty-name refusal comes a second
        // time. prompts() adds up over the case, hence the count of 2, which the accepted scan
        // must leave unchanged.
        s.Text1->setText(u"../..//"_s);
        QTest::keyClick(s.Text1, Qt::Key_Return);
        EXPECT_EQ(prompts().size(), 2);
        EXPECT_TRUE(s.isVisible());
        s.Text1->setText(u"../../扫描|件"_s);
        QTest::keyClick(s.Text1, Qt::Key_Return);
        EXPECT_EQ(s.result(), QDialog::Accepted);
    });
    EXPECT_EQ(prompts().size(), 2) << prompts().join(u'|').toStdString();
    EXPECT_EQ(column(import, 1), QStringList {u"扫描件.jpg"_s});
    EXPECT_EQ(column(import, 2), QStringList {ws.file(u"temp/scann/扫描件.jpg"_s)});
    EXPECT_TRUE(QFileInfo::exists(ws.file(u"temp/scann/扫描件.jpg"_s)));
    // From temp/scann the "../../" would climb to the workspace folder, so this is where the name
    // would have landed had it been used as given.
    EXPECT_FALSE(QFileInfo::exists(ws.file(u"扫描|件.jpg"_s)));
}

TEST_F(ScannTest, WithoutAScannerTheDialogSaysSoAndStaysOpen)
{
    SaneConfig sane(false);
    frmWddy import;
    ASSERT_TRUE(import.Prepare(QString::fromUtf16(Owner), frmWddy::ContractList, 0, 2001));
    show(import);
    scanFrom(import, [&](frmScann &s) {
        EXPECT_EQ(s.Combo1->count(), 0);
        // The name is valid, so the missing scanner is the only thing left to complain about.
        s.Text1->setText(u"合同扉页"_s);
        QTest::mouseClick(s.Command1, Qt::LeftButton);
        EXPECT_EQ(prompts(), QStringList {u"没检测到扫描仪。"_s});
        EXPECT_EQ(desktop->messages[0].style, vbOKOnly | vbCritical);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        EXPECT_EQ(s.windowTitle(), u"扫描文件"_s);
        EXPECT_TRUE(s.Command1->isEnabled());
        EXPECT_TRUE(s.isVisible());
        QTest::mouseClick(s.Command2, Qt::LeftButton);
        EXPECT_EQ(s.result(), QDialog::Rejected);
    });
    EXPECT_EQ(import.VSFlexGrid1->Rows(), 1);
}

// Both dialogs as the operator sees them; saved when ZENTARO_SHOTS names a folder.
TEST_F(ScannTest, BothDialogsShowTheirControlsInside)
{
    auto look = [](QWidget &window, const QString &name) {
        const QRect inside = window.rect();
        // geometry() is relative to a widget's parent, so it can be compared with the window's
        // rectangle for direct children only.
        for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
            EXPECT_GT(w->width(), 0) << w->objectName().toStdString();
        }
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    };
    SaneConfig sane(true);
    frmWddy import;
    ASSERT_TRUE(import.Prepare(QString::fromUtf16(Owner), frmWddy::ContractList, 0, 2001));
    import.AddFiles({makeFile(u"采购合同.docx"_s, 52000), makeFile(u"empty.txt"_s, 0),
        makeFile(u"报价单.xlsx"_s, 1049088)});
    show(import);
    // The callback neither scans nor cancels, so the result is still Rejected and no page joins
    // the three files.
    scanFrom(import, [&](frmScann &s) {
        s.Text1->setText(u"合同扉页"_s);
        look(s, u"frmScann"_s);
    });
    look(import, u"frmWddy"_s);
    // The marks as they stand when the opener is told, before the dialog closes.
    QObject::connect(
        &import, &frmWddy::imported, &import, [&] { look(import, u"frmWddy-marks"_s); });
    QTest::mouseClick(import.Command2, Qt::LeftButton);
}

} // namespace
