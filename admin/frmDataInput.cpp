/*
 * Imports an Excel workbook chosen by the operator. setKind puts the number of the import kind
 * into the hidden Flag label, and the buttons look the kind up from there at each click. The
 * import has two stages: a second thread reads the workbook into a table, then ImportStore::Run
 * works through that table on the window's own thread. Events are handled during both, so
 * m_importing bars a second start and keeps the window open until the work is over.
 */
#include "admin/frmDataInput.h"

#include "admin/import/ImportKinds.h"
#include "admin/import/ImportSheet.h"
#include "admin/import/ImportStore.h"
#include "admin/import/SampleWorkbooks.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// Takes the place and size in twips and sets them in pixels.
void Place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Handed to ImportStore::Run so that the window stays alive during a long import. It handles
// waiting events for at most about 20 milliseconds, and clicks and key presses are among them,
// which is why the handlers have to look at m_importing.
void Turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

frmDataInput::frmDataInput(QWidget *parent)
    : QDialog(parent)
    , Frame1(new QGroupBox(this))
    , Label3(new QLabel(u"您可以参考以下模板来制作导入源文件："_s, Frame1))
    , Text2(new QLineEdit(Frame1))
    , CurtButton2(new StyledButton(u"打开"_s, Frame1))
    , Label1(new QLabel(u"请选择要导入的EXCEL源文件:"_s, Frame1))
    , Text1(new QLineEdit(Frame1))
    , CurtButton1(new StyledButton(u"选择"_s, Frame1))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
    , Flag(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmDataInput"_s);
    setWindowTitle(u"数据导入"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls(
        {{Frame1, u"Frame1"}, {Label3, u"Label3"}, {Text2, u"Text2"}, {CurtButton2, u"CurtButton2"},
            {Label1, u"Label1"}, {Text1, u"Text1"}, {CurtButton1, u"CurtButton1"},
            {Command1, u"Command1"}, {Command2, u"Command2"}, {Flag, u"Flag"}});
    setFixedSize(twipsToPixels(6165), twipsToPixels(3630));
    Place(Frame1, 120, 120, 5895, 2655);
    // Inside the frame, positions are the design's less the frame's own place.
    Place(Label3, 240 - 120, 480 - 120, 3255, 255);
    Place(Text2, 240 - 120, 840 - 120, 4455, 350);
    Place(CurtButton2, 4680 - 120, 840 - 120, 615, 345);
    Place(Label1, 240 - 120, 1560 - 120, 3255, 255);
    Place(Text1, 240 - 120, 1920 - 120, 4455, 350);
    Place(CurtButton1, 4680 - 120, 1920 - 120, 615, 345);
    Place(Command1, 3480, 3000, 1215, 375);
    Place(Command2, 4800, 3000, 1215, 375);
    Place(Flag, 240, 2880, 1935, 375);
    // Both paths are for reading only: the source changes through the file chooser, the sample
    // path through setKind.
    Text1->setEnabled(false);
    Text2->setEnabled(false);
    Flag->setVisible(false);
    const QFont song(u"宋体"_s, 9);
    CurtButton1->setFont(song);
    CurtButton2->setFont(song);

    connect(CurtButton1, &QPushButton::clicked, this, &frmDataInput::CurtButton1_Click);
    connect(CurtButton2, &QPushButton::clicked, this, &frmDataInput::CurtButton2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDataInput::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataInput::Command2_Click);
}

void frmDataInput::setKind(int kind)
{
    const ImportKinds::KindInfo *info = ImportKinds::Find(kind);
    // An unknown kind changes nothing, so the window keeps its former caption, sample path and
    // Flag.
    if (!info)
        return;
    setWindowTitle(QString::fromUtf16(info->caption));
    Text2->setText(SampleWorkbooks::PathOf(*info));
    Flag->setText(QString::number(kind));
}

void frmDataInput::Open(int kind, QWidget *parent)
{
    frmDataInput dialog(parent);
    dialog.setKind(kind);
    ShowModal(&dialog);
}

void frmDataInput::CurtButton1_Click()
{
    const QString chosen
        = OpenFileName(u"请选择需要导入的EXCEL文件"_s, u"EXCEL文件 (*.xls *.xlsx)"_s);
    // An empty name means that nothing was chosen; the earlier choice then stays.
    if (!chosen.isEmpty())
        Text1->setText(chosen);
}

void frmDataInput::CurtButton2_Click()
{
    // The sample workbook is seen to before its path is opened. When Flag names no known kind,
    // this step is passed over.
    if (const ImportKinds::KindInfo *info = ImportKinds::Find(Flag->text().toInt()))
        SampleWorkbooks::EnsureExists(*info);
    OpenOrShowPath(Text2->text(), gSysTitle);
}

void frmDataInput::Command1_Click()
{
    if (m_importing)
        return;
    if (Text1->text().isEmpty()) {
        MsgBox(u"没有选择XLS数据源文件"_s, vbCritical | vbOKOnly, gSysTitle);
        return;
    }
    bool isNumber = false;
    const ImportKinds::KindInfo *kind = ImportKinds::Find(Flag->text().toInt(&isNumber));
    // toInt gives 0 for text that is no number, and 0 is the kind of the customers. Without
    // isNumber, a Flag that cannot be read would start a customer import.
    if (!isNumber || !kind)
        return;

    // Read before the window turns busy, so a failure here can simply return with the buttons
    // still enabled.
    ImportStore::Operator importer;
    if (!RunCommand([&] { importer = ImportStore::CurrentOperator(); }))
        return;

    setBusy(true);
    // The workbook is read beside the window, which keeps repainting while
    // the event loop sleeps until the reader hands its table over; the
    // reader touches neither the database nor any widget.
    const QString path = Text1->text();
    // The reader gets its own copy of the path and a plain column count, so it needs nothing from
    // the window while it runs.
    const int columns = int(kind->columns.size());
    Mod_DataManager::InterfaceWait wait;
    std::future<XlsxReader::CellTable> reading
        = std::async(std::launch::async, [path, columns, wake = wait.waker()] {
              XlsxReader::CellTable table = ImportSheet::Read(path, columns);
              // Called before the table is returned, so the window may wake a moment early; get()
              // below then waits for the rest.
              wake();
              return table;
          });
    wait.wait();
    const XlsxReader::CellTable sheet = reading.get();
    // Runs on the window's thread, where the database connection and the widgets may be used.
    const ImportStore::Result result = ImportStore::Run(*kind, sheet, importer, Turn);
    setBusy(false);

    // A rejected cell or a failure leaves the window open, so that the operator can correct the
    // workbook and press the button again.
    switch (result.outcome) {
    case ImportStore::Outcome::CellRejected:
        MsgBox(result.message, vbOKOnly, gSysTitle);
        return;
    case ImportStore::Outcome::Failed:
        MsgBox(result.message, vbCritical | vbOKOnly, gSysTitle);
        return;
    case ImportStore::Outcome::Stored:
        break;
    }
    // Skipped rows do not undo the import: the message lists them, and the window closes as after
    // a full one.
    if (result.skippedRows.isEmpty())
        MsgBox(QString::fromUtf16(ImportStore::DoneText), vbOKOnly, gSysTitle);
    else
        MsgBox(ImportStore::SkippedMessage(*kind, result.skippedRows), vbCritical | vbOKOnly,
            gSysTitle);
    accept();
}

void frmDataInput::Command2_Click()
{
    reject();
}

// Escape reaches the dialog through reject as well, so the test stands here and not only in the
// handler of the cancel button.
void frmDataInput::reject()
{
    if (!m_importing)
        QDialog::reject();
}

void frmDataInput::closeEvent(QCloseEvent *event)
{
    // The close button of the title bar arrives as an event of its own; ignoring it keeps the
    // window open.
    if (m_importing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmDataInput::setBusy(bool busy)
{
    // The flag covers Escape and the title bar, which the disabled buttons do not.
    m_importing = busy;
    for (QWidget *w : {static_cast<QWidget *>(CurtButton1), static_cast<QWidget *>(CurtButton2),
             static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)})
        w->setEnabled(!busy);
}
