/*
 * Drives a modal chooser in which one listed template is fetched from the database into the
 * download folder and passed, with the contract ids, to a replaceable print function. Control
 * starts in Open, which builds the dialog on the stack, lets Prepare store the ids and fill the
 * list, and shows the window if that worked. The print and preview buttons share one path that
 * differs in its output argument alone. Code that may throw runs inside RunCommand, which turns an
 * exception into a shown failure and a false result.
 */
#include "documents/frmHtmb.h"

#include "core/AppFolder.h"
#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "documents/DocumentList.h"
#include "documents/LibraryConditions.h"
#include "documents/frmWddy.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

void refuse(const QString &text)
{
    MsgBox(text, vbCritical | vbOKOnly, gSysTitle);
}

} // namespace

frmHtmb::frmHtmb(QWidget *parent)
    : QDialog(parent)
    , LSV1(new DocumentList(this))
    , Command5(new QPushButton(u"导入(&I)"_s, this))
    , Command4(new QPushButton(u"打印预览(&V)"_s, this))
    , Command2(new QPushButton(u"直接打印(&P)"_s, this))
    , Command3(new QPushButton(u"取消(&C)"_s, this))
    , m_printer(&PrintDoc)
{
    setObjectName(u"frmHtmb"_s);
    setWindowTitle(u"合同模板选定"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(9495), twipsToPixels(5415));
    LSV1->setSelectionMode(QAbstractItemView::SingleSelection);
    LSV1->setGeometry(twipsRect(120, 120, 9255, 4455));
    // Must follow setGeometry, because the fitting reads the list's current width.
    fitColumns();
    Command5->setObjectName(u"Command5"_s);
    Command5->setGeometry(twipsRect(120, 4920, 1215, 375));
    Command4->setObjectName(u"Command4"_s);
    Command4->setGeometry(twipsRect(5280, 4920, 1215, 375));
    Command2->setObjectName(u"Command2"_s);
    Command2->setGeometry(twipsRect(6660, 4920, 1335, 375));
    Command3->setObjectName(u"Command3"_s);
    Command3->setGeometry(twipsRect(8160, 4920, 1215, 375));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise set off an import or a
    // print while the operator moves through the list.
    for (QPushButton *b : {Command5, Command4, Command2, Command3})
        b->setAutoDefault(false);

    connect(Command2, &QPushButton::clicked, this, &frmHtmb::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmHtmb::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmHtmb::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmHtmb::Command5_Click);
    connect(LSV1, &ListView::ItemDblClick, this, [this] { LSV1_DblClick(); });
}

frmHtmb::~frmHtmb() = default;

void frmHtmb::fitColumns()
{
    // The document list's columns are wider together than this window's
    // list: the name and category columns give up the difference between
    // them, so that every column, the date last, shows whole beside a
    // vertical scroll bar.
    constexpr int NameColumn = 0;
    constexpr int CategoryColumn = 2;
    // The width left for columns: the list's width less its frame on both sides and the room a
    // vertical scroll bar would take, whether or not one shows now.
    const int room = LSV1->width() - 2 * LSV1->frameWidth()
        - LSV1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LSV1);
    int total = 0;
    for (int i = 0; i < LSV1->columnCount(); ++i)
        total += LSV1->columnWidth(i);
    const int excess = total - room;
    if (excess <= 0)
        return;
    LSV1->setColumnWidth(NameColumn, LSV1->columnWidth(NameColumn) - excess / 2);
    // The second share is the remainder rather than another half, so an odd excess is fully
    // removed: 101 pixels split into 50 and 51.
    LSV1->setColumnWidth(CategoryColumn, LSV1->columnWidth(CategoryColumn) - (excess - excess / 2));
}

void frmHtmb::Open(QWidget *parent, const QList<qint64> &contractIds)
{
    frmHtmb dialog(parent);
    if (dialog.Prepare(contractIds))
        ShowModal(&dialog);
}

bool frmHtmb::Prepare(const QList<qint64> &contractIds)
{
    setWindowTitle(u"请选定合同模板"_s);
    Tag = contractIds;
    // Tag is already set here, so a list that becomes visible has its contracts ready for
    // printing.
    return RunCommand([this] { CreateTmpFileList(); });
}

void frmHtmb::CreateTmpFileList()
{
    LSV1->FillRows(LibraryConditions::TemplatesCondition());
}

// Failure has two forms: an empty path means the operator has already been told, while an
// exception still has to be shown by the caller's RunCommand.
QString frmHtmb::LoadTemplateFile(qint64 id)
{
    QSqlQuery row = gConn.query(u"SELECT FileName, FileExtName FROM T_FileInfo WHERE ID=?"_s, {id});
    if (!row.next()) {
        refuse(u"未找到此合同模板。"_s);
        return {};
    }
    const QString fileName = row.value(0).toString();
    const QString extName = row.value(1).toString();
    // Lower case serves the comparison alone, so "DOCX" is accepted; the target path below keeps
    // the extension as stored.
    const QString ext = extName.toLower();
    if (ext != u"doc"_s && ext != u"docx"_s) {
        refuse(u"合同套打模板仅支持WORD文档。"_s);
        return {};
    }
    const QString folder = AppFolder::file(u"download"_s);
    const QString target = DocumentStore::PathInFolder(folder, fileName + u'.' + extName);
    // Checked before the restore starts, so a document still open is refused before its data is
    // fetched.
    if (QFileInfo::exists(target) && DocumentStore::IsOpen(target)) {
        refuse(u"此文档已经打开,请先关闭。"_s);
        return {};
    }
    // The window repaints while a large template arrives; the operator's
    // input waits until it is in.
    const DocumentStore::RestoreResult restored = DocumentStore::RestoreDocument(
        id, folder, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (!restored.ok)
        throw std::runtime_error(restored.error.toStdString());
    return restored.path;
}

// Leaves the chooser open and ignores the printer's result, so the same contracts can be put
// through another template.
void frmHtmb::printTemplate(MergeOutput output)
{
    const QList<qint64> ids = LSV1->GetListViewSelectIDs();
    if (ids.isEmpty())
        return;
    QString path;
    // False means an exception was shown, an empty path means a refusal was shown; either way
    // there is nothing to merge.
    if (!RunCommand([&] { path = LoadTemplateFile(ids.first()); }) || path.isEmpty())
        return;
    // Every contract chosen gets its own merged copy.
    m_printer(this, path, Tag, output);
}

void frmHtmb::Command2_Click()
{
    printTemplate(MergeOutput::Print);
}

void frmHtmb::Command4_Click()
{
    printTemplate(MergeOutput::Preview);
}

void frmHtmb::Command3_Click()
{
    reject();
}

void frmHtmb::Command5_Click()
{
    // The library's import right guards every import of templates.
    if (!LibraryConditions::Granted(48))
        return;
    frmWddy dialog(this);
    // Connected before the import window is shown, so the list refills as soon as it reports an
    // import. The inner RunCommand keeps a database error from escaping through Qt's signal
    // delivery.
    connect(
        &dialog, &frmWddy::imported, this, [this] { RunCommand([this] { CreateTmpFileList(); }); });
    if (dialog.Prepare(u"000"_s, frmWddy::TemplateChooser, LibraryConditions::Templates, 0))
        ShowModal(&dialog);
}

void frmHtmb::LSV1_DblClick()
{
    // An empty list has nothing to preview; with rows present, printTemplate still checks that one
    // is selected.
    if (LSV1->itemCount() > 0)
        Command4_Click();
}

// Replaces PrintDoc for later prints. The function must not be empty, as printTemplate calls it
// without a test and an empty std::function throws when called.
void frmHtmb::setPrinter(Printer printer)
{
    m_printer = std::move(printer);
}
