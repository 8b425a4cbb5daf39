/*
 * Lets the operator pick one category from a tree and puts its id and name path into the dialog
 * that asked. The Modes table drives it: a mode number selects the table to show and the caller's
 * two controls to fill. PickInto chains the two halves, Pick, which fills and shows the dialog,
 * and WriteChoice, which looks the controls up by object name. In between, a node click or the OK
 * button ends in Command1_Click, which sets Choice before accepting.
 */
#include "categories/frmClassSelected.h"

#include "categories/PickerTreeImages.h"
#include "core/CommandGuard.h"
#include "core/common/CategoryTree.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One row for each mode. Several modes share T_PactDeptKind and differ in the top node's text or
// in the controls they fill, so the table alone does not identify a mode.
struct PickerMode {
    int mode;
    const char16_t *table;
    const char16_t *rootText;
    const char16_t *idControl;
    bool idInBoxTag; // else the text of a hidden label
    const char16_t *pathBox;
};

// The control names must match the object names in the calling dialogs; a renamed box makes
// WriteChoice return false.
constexpr PickerMode Modes[] = {
    {1, u"T_PactDeptKind", u"指定部门", u"labBmID", false, u"Text2"},
    {11, u"T_PactDeptKind", u"合同部门分类", u"Text10", true, u"Text10"},
    {2, u"T_ShopKind", u"货品资料分类", u"ClassID", false, u"Text1"},
    {3, u"T_CustomerKind", u"客商分类目录", u"ClassID", false, u"Text14"},
    {4, u"T_ProjectKind", u"项目信息分类", u"ClassID", false, u"Text3"},
    {5, u"T_PactKind", u"合同信息分类", u"Text2", true, u"Text2"},
    {6, u"T_PactDeptKind", u"合同部门分类", u"Text6", true, u"Text6"},
    {7, u"T_PactDeptKind", u"部门分类", u"Text15", true, u"Text15"},
};

// Gives null for an unlisted number, which callers test before using the row.
const PickerMode *modeOf(int mode)
{
    for (const PickerMode &m : Modes) {
        if (m.mode == mode)
            return &m;
    }
    return nullptr;
}

// Reads the mode back from Tag. Text that is empty or not a number gives null, just like an
// unlisted mode.
const PickerMode *modeOf(const QString &tag)
{
    bool ok = false;
    const int mode = tag.trimmed().toInt(&ok);
    return ok ? modeOf(mode) : nullptr;
}

} // namespace

frmClassSelected::frmClassSelected(QWidget *parent)
    : QDialog(parent)
    , TreeView1(new TreeView(this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
{
    setObjectName(u"frmClassSelected"_s);
    setWindowTitle(u"选择"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{TreeView1, u"TreeView1"}, {Command1, u"Command1"}, {Command2, u"Command2"}});
    TreeView1->setImageList(PickerTreeImages());
    TreeView1->setFixedSize(twipsToPixels(4500), twipsToPixels(5400));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    layout->addWidget(TreeView1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmClassSelected::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmClassSelected::Command2_Click);
    connect(TreeView1, &TreeView::NodeClick, this, &frmClassSelected::TreeView1_NodeClick);
}

frmClassSelected::~frmClassSelected() = default;

QString frmClassSelected::ModeTable(int mode)
{
    const PickerMode *m = modeOf(mode);
    return m ? QString::fromUtf16(m->table) : QString();
}

QString frmClassSelected::ModeRootText(int mode)
{
    const PickerMode *m = modeOf(mode);
    return m ? QString::fromUtf16(m->rootText) : QString();
}

// The tree is filled before the dialog appears, so a failed read ends the pick without showing an
// empty picker.
std::optional<ClassChoice> frmClassSelected::Pick(QWidget *parent, int mode)
{
    const PickerMode *m = modeOf(mode);
    if (!m)
        return std::nullopt;
    frmClassSelected picker(parent);
    if (!RunCommand([&] {
            Pub_Common::FillKindTree(
                picker.TreeView1, QString::fromUtf16(m->table), QString::fromUtf16(m->rootText), 0);
        }))
        return std::nullopt;
    // Command1_Click finds its table through Tag and rejects without it, so this has to be set
    // before the dialog is shown.
    picker.Tag = QString::number(mode);
    if (ShowModal(&picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.Choice;
}

// Both controls are looked up before either is written, so the caller never ends up with a new id
// beside an old path. In mode 11 one box, Text10, takes both: id 12 goes into its "Tag" property
// and the path into its text.
bool frmClassSelected::WriteChoice(QWidget *caller, int mode, const ClassChoice &choice)
{
    const PickerMode *m = modeOf(mode);
    if (!caller || !m)
        return false;
    const QString idName = QString::fromUtf16(m->idControl);
    auto *pathBox = caller->findChild<QLineEdit *>(QString::fromUtf16(m->pathBox));
    if (!pathBox)
        return false;
    const QString id = QString::number(choice.id);
    if (m->idInBoxTag) {
        auto *box = caller->findChild<QLineEdit *>(idName);
        if (!box)
            return false;
        box->setProperty("Tag", id);
    } else {
        auto *label = caller->findChild<QLabel *>(idName);
        if (!label)
            return false;
        label->setText(id);
    }
    pathBox->setText(choice.path);
    return true;
}

bool frmClassSelected::PickInto(QWidget *caller, int mode)
{
    const std::optional<ClassChoice> choice = Pick(caller, mode);
    return choice && WriteChoice(caller, mode, *choice);
}

// Closes the picker only with a complete choice; when the key is no category or the path cannot be
// read, the dialog stays open.
void frmClassSelected::Command1_Click()
{
    const PickerMode *m = modeOf(Tag);
    if (!m) {
        reject();
        return;
    }
    const QString key = TreeView1->selectedKey();
    // The top node stands for no category: the operator chooses again or cancels.
    if (!key.startsWith(u"Child"_s))
        return;
    bool ok = false;
    // "Child12" gives 12; the part after the prefix must be a number as a whole.
    const qint32 id = key.mid(5).toInt(&ok);
    if (!ok)
        return;
    QString path;
    if (!RunCommand([&] { path = Pub_Common::GetClassPath(id, QString::fromUtf16(m->table)); }))
        return;
    // Pick reads Choice as soon as the modal call returns, so it is set before accept().
    Choice = ClassChoice {id, path};
    accept();
}

void frmClassSelected::Command2_Click()
{
    reject();
}

// One click on a category chooses it and closes the picker; the top node has no "Child" key, so
// clicking it leaves the dialog open.
void frmClassSelected::TreeView1_NodeClick(QTreeWidgetItem *)
{
    Command1_Click();
}

// Centres the dialog in the part of the screen that task bars leave free. With 1920 by 1040
// available and a 400 by 500 dialog, the centres are (959, 519) and (199, 249), so it moves to
// (760, 270).
void frmClassSelected::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
