/*
 * Scans one page from the chosen device into a JPEG file and hands it to the import dialog as a
 * new row. The first show fills the scanner list. Enter in the name box, or the scan button, then
 * reduces the name to plain characters and runs the scan on a worker thread while a local event
 * loop keeps the window painting. m_scanning blocks a second scan and closing during that wait.
 * The row is added only after the file is written, and then the dialog closes.
 */
#include "documents/frmScann.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "documents/SaneScanner.h"
#include "documents/frmWddy.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// ScanFileName drops these and the key filter refuses them. With the dot among them, a name can
// bring neither an extension of its own nor a ".." step.
const QString Refused = u".:,?*\\/<>'\"|"_s;

} // namespace

frmScann::frmScann(frmWddy *importDialog)
    : QDialog(importDialog)
    , Label1(new QLabel(u"文件名："_s, this))
    , Text1(new QLineEdit(this))
    , Label2(new QLabel(u"扫描仪："_s, this))
    , Combo1(new ComboBox(this))
    , Command1(new QPushButton(u"扫描(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
    , m_import(importDialog)
{
    setObjectName(u"frmScann"_s);
    setWindowTitle(u"扫描文件"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Label1, u"Label1"}, {Text1, u"Text1"}, {Label2, u"Label2"}, {Combo1, u"Combo1"},
        {Command1, u"Command1"}, {Command2, u"Command2"}});
    Text1->setFixedWidth(twipsToPixels(2775));
    Combo1->setMinimumWidth(twipsToPixels(2775));
    // A scanner's model and device name can be long; the list shows them whole.
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Text1->installEventFilter(this);
    for (QPushButton *b : {Command1, Command2}) {
        b->setFixedSize(twipsToPixels(1215), twipsToPixels(375));
        // Enter must not press a button by itself; eventFilter turns it into a scan while Text1
        // has the focus.
        b->setAutoDefault(false);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Combo1, 1, 1);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmScann::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmScann::Command2_Click);
}

frmScann::~frmScann() = default;

// Works on single UTF-16 units, so a character stored as a surrogate pair is dropped too: neither
// half counts as printable. Blanks inside the name stay: " ../a b:c " becomes " a bc " and then "a
// bc".
QString frmScann::ScanFileName(const QString &text)
{
    QString name;
    for (const QChar c : text) {
        if (!Refused.contains(c) && c.isPrint())
            name += c;
    }
    return name.trimmed();
}

void frmScann::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_searched)
        FindScanners();
}

void frmScann::FindScanners()
{
    // Set before the search, so a search that finds nothing counts as well and Command1_Click does
    // not repeat it.
    m_searched = true;
    Combo1->clear();
    m_devices.clear();
    for (const SaneScanner::Device &d : SaneScanner::ListDevices()) {
        // m_devices and Combo1 grow in step, because Command1_Click uses the combo's index to pick
        // the device name.
        m_devices << d.name;
        Combo1->addItem(d.title.isEmpty() ? d.name : d.title + u" ("_s + d.name + u')');
    }
    if (!m_devices.isEmpty())
        Combo1->setCurrentIndex(0);
}

bool frmScann::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
        const QString typed = key->text();
        if (typed.size() == 1 && Refused.contains(typed.at(0))) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Undoes the title and button state that Command1_Click set, then reports. With close false the
// dialog stays open for another try.
void frmScann::scanFailed(const QString &message, bool close)
{
    setWindowTitle(u"扫描文件"_s);
    Command1->setEnabled(true);
    MsgBox(message, vbOKOnly | vbCritical, gSysTitle);
    if (close)
        QDialog::reject();
}

void frmScann::Command1_Click()
{
    if (m_scanning)
        return;
    // Pasted text passes no key filter, so the whole name is checked here.
    const QString name = ScanFileName(Text1->text());
    if (name.isEmpty()) {
        MsgBox(u"文件名不能为空。"_s, vbOKOnly | vbCritical, gSysTitle);
        return;
    }
    Text1->setText(name);
    setWindowTitle(u"正在扫描文件，请稍候...."_s);
    Command1->setEnabled(false);

    if (!m_searched)
        FindScanners();
    const int chosen = Combo1->currentIndex();
    if (chosen < 0 || chosen >= m_devices.size()) {
        scanFailed(u"没检测到扫描仪。"_s, false);
        return;
    }

    // A page takes seconds to arrive; the window keeps repainting meanwhile.
    m_scanning = true;
    Command2->setEnabled(false);
    SaneScanner::ScanResult result;
    const QString device = m_devices.at(chosen);
    QThread *worker
        = QThread::create([&result, device] { result = SaneScanner::ScanPage(device); });
    QEventLoop wait;
    // The signal comes from the worker's thread, so quit() is queued to this one; a scan that ends
    // before exec() starts still ends the loop.
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // finished() is emitted shortly before the thread really ends, and a QThread must not be
    // deleted while it runs. The worker also writes into the local result, which is read only
    // after this.
    worker->wait();
    delete worker;
    m_scanning = false;
    Command2->setEnabled(true);

    if (result.image.isNull()) {
        scanFailed(result.error, true);
        return;
    }
    const QString path = AppFolder::file(u"temp/scann/"_s + name + u".jpg"_s);
    // Written past the engine, a file of the database would lose its locks.
    if (const QString refusal = DatabaseFiles::refusal(path); !refusal.isEmpty()) {
        scanFailed(refusal, true);
        return;
    }
    if (!result.image.save(path, "JPG", 90)) {
        scanFailed(u"无法写入文件："_s + path, true);
        return;
    }
    // Must follow the save, since AppendFileRow reads the file's size for the list.
    m_import->AppendFileRow(name + u".jpg"_s, path);
    accept();
}

void frmScann::Command2_Click()
{
    reject();
}

// Escape, the cancel button and the window's close box all end here, so the dialog outlives the
// worker that writes into Command1_Click's local result.
void frmScann::reject()
{
    if (!m_scanning)
        QDialog::reject();
}
