/*
 * Collects files in a grid and stores them one by one as documents of the owner in Tag. Prepare
 * must come first: it sets the owner, the opener's number and the category list. Files arrive
 * through AddFiles or, from the scanning dialog, through AppendFileRow. Command2_Click then walks
 * the rows, passes each to DocumentStore and writes the outcome into the last column. While it
 * runs the buttons are off, and the disabled Command2 is itself the state that keeps the dialog
 * from closing.
 */
#include "documents/frmWddy.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "core/common/TextRoutines.h"
#include "core/loaders/DictAndFieldSet.h"
#include "documents/frmScann.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowTwips = 280;

void turnEventLoop()
{
    // The operator's input waits: the buttons are off and a store's
    // transaction may be open.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

frmWddy::frmWddy(QWidget *parent)
    : QDialog(parent)
    , Label3(new QLabel(u"文档分类"_s, this))
    , Combo2(new ComboBox(this))
    , Label4(new QLabel(u"导入时间"_s, this))
    , DTPicker1(new DatePicker(this))
    , VSFlexGrid1(new VSFlexGrid(this))
    , ProgressBar1(new QProgressBar(this))
    , Label1(new QLabel(this))
    , Command5(new QPushButton(u"从扫描仪获取文档(&S)"_s, this))
    , Command4(new QPushButton(u"添加文档(&A)"_s, this))
    , Command1(new QPushButton(u"移除(&M)"_s, this))
    , Command2(new QPushButton(u"开始导入(&O)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , objFlag(new QLabel(u"0"_s, this))
{
    setObjectName(u"frmWddy"_s);
    setWindowTitle(u"文档导入"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls(
        {{Label3, u"Label3"}, {Combo2, u"Combo2"}, {Label4, u"Label4"}, {DTPicker1, u"DTPicker1"},
            {VSFlexGrid1, u"VSFlexGrid1"}, {ProgressBar1, u"ProgressBar1"}, {Label1, u"Label1"},
            {Command5, u"Command5"}, {Command4, u"Command4"}, {Command1, u"Command1"},
            {Command2, u"Command2"}, {Command3, u"Command3"}, {objFlag, u"objFlag"}});
    // Never shown; it carries the opener's number as text from Prepare to Command2_Click.
    objFlag->hide();

    Combo2->setFixedWidth(twipsToPixels(2655));
    Combo2->setEditable(false);
    DTPicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    // The whole date shows, whatever the font.
    DTPicker1->setMinimumWidth(std::max(twipsToPixels(1335), DTPicker1->sizeHint().width()));
    DTPicker1->setValue(Now().date());

    VSFlexGrid1->setCols(5);
    // Row 0 holds the headers, so files start at row 1 and Rows() - 1 is their count.
    VSFlexGrid1->setRows(1);
    VSFlexGrid1->setFixedRows(1);
    const QStringList headers {u"序号"_s, u"文件名"_s, u"文件路径"_s, u"文件大小"_s, u"导入"_s};
    const int widths[] = {450, 1500, 5000, 1000, 500};
    for (int c = 0; c < 5; ++c) {
        VSFlexGrid1->setTextMatrix(0, c, headers[c]);
        VSFlexGrid1->setColWidth(c, widths[c]);
    }
    VSFlexGrid1->setRowHeight(0, RowTwips);
    VSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    VSFlexGrid1->setFixedSize(twipsToPixels(9015), twipsToPixels(2775));

    ProgressBar1->hide();
    ProgressBar1->setFixedWidth(twipsToPixels(3735));
    ProgressBar1->setTextVisible(false);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    auto *top = new QHBoxLayout;
    top->addWidget(Label3);
    top->addWidget(Combo2);
    top->addStretch();
    top->addWidget(Label4);
    top->addWidget(DTPicker1);
    layout->addLayout(top);
    layout->addWidget(VSFlexGrid1);
    auto *status = new QHBoxLayout;
    status->addWidget(ProgressBar1);
    status->addWidget(Label1, 1);
    layout->addLayout(status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Command5, Command4, Command1, Command2, Command3}) {
        b->setMinimumHeight(twipsToPixels(495));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmWddy::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmWddy::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmWddy::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmWddy::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmWddy::Command5_Click);
}

frmWddy::~frmWddy() = default;

// Each Opener value has a root other than 0, so Command2_Click also uses the result to test
// whether the opener is known.
qint32 frmWddy::CategoryRootOf(int flag)
{
    switch (flag) {
    case CustomerList:
        return 59;
    case ContractList:
        return 67;
    case ProjectList:
        return 63;
    case ShopList:
        return 71;
    case DocumentLibrary:
        return 103;
    case TemplateChooser:
        return 83;
    default:
        return 0;
    }
}

qint32 frmWddy::ImportPurviewOf(int flag)
{
    switch (flag) {
    case CustomerList:
        return 36;
    case ContractList:
        return 82;
    case ProjectList:
        return 44;
    case ShopList:
        return 58;
    case DocumentLibrary:
    case TemplateChooser:
        return 48;
    default:
        return 0;
    }
}

// A categoryRoot other than 0 wins over the opener's own: flag 2 with categoryRoot 0 lists what is
// under 67. The owner and the flag are set even when reading the categories fails, so the caller
// has to heed the result.
bool frmWddy::Prepare(const QString &ownerGuid, int flag, qint32 categoryRoot, qint32 preselectID)
{
    Tag = ownerGuid;
    objFlag->setText(QString::number(flag));
    const qint32 root = categoryRoot != 0 ? categoryRoot : CategoryRootOf(flag);
    Combo2->clear();
    return RunCommand([&] { Mod_DataManager::FillDictCombo(root, preselectID, Combo2); });
}

// Integer arithmetic throughout, so no floating-point error can tip a half. 128 bytes give 12800 /
// 1024 = 12 rest 512, an exact half, and 12 is even: "0.12". 384 bytes give 37 rest 512, and the
// odd 37 goes up: "0.38".
QString frmWddy::SizeText(qint64 bytes)
{
    // Hundredths of a kilobyte, halves to the even digit.
    const qint64 n = bytes * 100;
    qint64 q = n / 1024;
    const qint64 rest = n % 1024;
    if (rest * 2 > 1024 || (rest * 2 == 1024 && q % 2 == 1))
        ++q;
    QString text = QString::number(q / 100);
    const qint64 cents = q % 100;
    if (cents != 0) {
        // Padding keeps 5 hundredths as ".05" instead of ".5". At most one zero can then be cut,
        // as cents is not 0: 1536 bytes give "1.50" and then "1.5".
        text += u'.' + QString::number(cents).rightJustified(2, u'0');
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return text;
}

// The row number is taken before the row is added: with only the header present Rows() is 1, which
// is both the new row's index and its number. The import reads the name back from column 1 and the
// path from column 2; column 4 stays empty until then.
void frmWddy::AppendFileRow(const QString &name, const QString &path)
{
    const int row = VSFlexGrid1->Rows();
    VSFlexGrid1->AddItem({QString::number(row), name, path,
        SizeText(DocumentStore::GetFileVolume(path)) + u"KB"_s, QString()});
    VSFlexGrid1->setRowHeight(row, RowTwips);
}

void frmWddy::AddFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        // A path that ends in a slash has no file name. Such entries are passed over without a
        // message.
        if (name.isEmpty() || name.contains(u':'))
            continue;
        // A shortcut would store the link, not the document it points to.
        if (name.contains(u".lnk"_s)) {
            MsgBox(u"不允许导入.lnk文件。"_s, vbOKOnly | vbCritical, gSysTitle);
            continue;
        }
        // The database's own files: storing one would read them past the
        // engine, which drops its locks.
        if (const QString refusal = DatabaseFiles::refusal(path); !refusal.isEmpty()) {
            MsgBox(refusal, vbOKOnly | vbCritical, gSysTitle);
            continue;
        }
        AppendFileRow(name, path);
    }
    showCount();
}

void frmWddy::GetAddFileList(VSFlexGrid *)
{
    const QStringList chosen
        = ChooseFiles(this, u"选择文件"_s, QString(), u"所有类型的文件(*.*) (*)"_s, true);
    if (chosen.isEmpty())
        return;
    AddFiles(chosen);
}

void frmWddy::showCount()
{
    Label1->setText(u"本次共导入"_s + QString::number(VSFlexGrid1->Rows() - 1) + u"个文件。"_s);
}

// Command2_Click disables Command2 and does not enable it again before its accept() closes the
// dialog, so importing() stays true to the end.
bool frmWddy::importing() const
{
    return !Command2->isEnabled();
}

void frmWddy::Command4_Click()
{
    GetAddFileList(VSFlexGrid1);
}

void frmWddy::Command1_Click()
{
    const int row = VSFlexGrid1->Row();
    // Row 0 is the header and must stay; a value below 1 means that no file row is current.
    if (VSFlexGrid1->Rows() < 2 || row < 1)
        return;
    VSFlexGrid1->RemoveItem(row);
    showCount();
}

// The scanning dialog holds a pointer to this one and adds its page directly, so the row is
// already in the grid when ShowModal returns.
void frmWddy::Command5_Click()
{
    frmScann scanner(this);
    ShowModal(&scanner);
}

void frmWddy::Command3_Click()
{
    reject();
}

// Escape and Command3 come through here. The accept() that ends an import does not, so this check
// cannot hold it back.
void frmWddy::reject()
{
    if (!importing())
        QDialog::reject();
}

void frmWddy::closeEvent(QCloseEvent *event)
{
    // Closing while files are stored would leave the list half done.
    if (importing())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmWddy::markFailed(int row)
{
    VSFlexGrid1->setRowForeColor(row, QColor(255, 0, 0));
    VSFlexGrid1->setTextMatrix(row, 4, u"失败"_s);
}

// The checks come before the buttons go off, so a refused start leaves the dialog usable. From
// there on the method runs to accept(), whether files fail or the list stops early.
void frmWddy::Command2_Click()
{
    if (Tag.isEmpty()) {
        MsgBox(u"未指定相关对象GUID。"_s, vbOKOnly | vbCritical, gSysTitle);
        return;
    }
    if (Combo2->currentIndex() < 0) {
        MsgBox(u"文档分类不能为空。"_s, vbOKOnly | vbCritical, gSysTitle);
        return;
    }
    if (VSFlexGrid1->Rows() < 2) {
        MsgBox(u"需添加要上传的文档。"_s, vbOKOnly | vbCritical, gSysTitle);
        return;
    }
    // Cancel would do nothing until the import is done, so it shows that too.
    for (QPushButton *b : {Command1, Command2, Command4, Command5, Command3})
        b->setEnabled(false);

    QString firstError;
    bool numeric = false;
    const int flag = objFlag->text().toInt(&numeric);
    // A flag that is not a number gets purview 0, the same as an unknown opener.
    const qint32 purviewId = numeric ? ImportPurviewOf(flag) : 0;
    // A refusal or a database error stops the list; the guard has said why.
    const bool ranThrough = RunCommand([&] {
        const QDate addtime = DTPicker1->date();
        const int classId = int(Combo2->selectedItemData());
        for (int row = 1; row < VSFlexGrid1->Rows(); ++row) {
            const auto parts = DocumentStore::SplitName(VSFlexGrid1->TextMatrix(row, 1));
            if (parts) {
                const QString path = VSFlexGrid1->TextMatrix(row, 2);
                // Read again rather than taken from the grid, since the file may have changed
                // after it was listed.
                const qint64 size = DocumentStore::GetFileVolume(path);
                bool stored = false;
                // A file that is open, or has no bytes, is not handed to the store and is marked
                // as failed.
                if (!DocumentStore::IsOpen(path) && size > 0) {
                    Label1->setText(u"正在导入文件："_s + parts->fileName + u'.' + parts->extName);
                    // One step per chunk, rounded up. If ChunkSize were 1000, 2500 bytes would
                    // give (2500 + 999) / 1000 = 3 steps. As size is above 0 the maximum is at
                    // least 1; a range of 0 to 0 would show Qt's endless busy bar.
                    ProgressBar1->setRange(
                        0, int((size + DocumentStore::ChunkSize - 1) / DocumentStore::ChunkSize));
                    ProgressBar1->setValue(0);
                    ProgressBar1->show();
                    QElapsedTimer sinceTurn;
                    sinceTurn.start();
                    const DocumentStore::StoreResult r = DocumentStore::StoreDocument(path,
                        {parts->fileName, parts->extName, gUserAccount, addtime, classId, Tag},
                        purviewId, [&] {
                            ProgressBar1->setValue(ProgressBar1->value() + 1);
                            // The bar's value moves with each call, but events are handled at most
                            // about every 50 ms, so a large file is not slowed by a repaint per
                            // chunk.
                            if (sinceTurn.elapsed() >= 50) {
                                turnEventLoop();
                                sinceTurn.restart();
                            }
                        });
                    stored = r.ok;
                    // Only the first reason is kept for the message after the loop; later failures
                    // show just as marks in the grid.
                    if (!r.ok && firstError.isEmpty())
                        firstError = r.error;
                }
                if (stored)
                    VSFlexGrid1->setTextMatrix(row, 4, u"成功"_s);
                else
                    markFailed(row);
                VSFlexGrid1->scrollTo(
                    VSFlexGrid1->model()->index(row - VSFlexGrid1->FixedRows(), 0),
                    QAbstractItemView::PositionAtTop);
            }
            // Runs after every row, so the new mark is painted before the next file starts, even
            // when storing took less than 50 ms.
            turnEventLoop();
        }
    });
    ProgressBar1->hide();
    // The marks say which files failed; this says why, once for the whole
    // list, and an import that failed so is not reported as complete.
    if (!firstError.isEmpty())
        MsgBox(firstError, vbOKOnly | vbCritical, gSysTitle);
    else if (ranThrough)
        MsgBox(u"文档导入完成。"_s, vbOKOnly, gSysTitle);

    // Sent even when some files failed or the list stopped early, since rows before that may
    // already be stored and the opener has to show them.
    if (numeric && CategoryRootOf(flag) != 0)
        emit imported(flag);
    accept();
}
