/*
 * Shows a category table as a tree and fills an edit frame from the row clicked in it. Open builds
 * the dialog and Form_Load reads the tree and the list of parents before the window appears. A
 * click turns the node's key into an id, reads that row again from the database and selects its
 * parent in Combo1. The hidden SaveID label carries the id between handlers. Database errors leave
 * the loading methods as exceptions and end at RunCommand.
 */
#include "categories/frmCategoryEditor.h"

#include "core/CommandGuard.h"
#include "core/Globals.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNames.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Picture numbers of the tree's image list.
constexpr int FolderImage = 1;
constexpr int OpenFolderImage = 2;

// The layout is drawn in twips from the top of the window, under a toolbar
// 375 twips high; the body below the toolbar is placed relative to its top.
constexpr int ToolbarTwips = 375;

QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}

// A box never lower than its font needs, so a larger desktop font still shows a whole line.
void placeBox(QWidget *box, QRect rect)
{
    // Only the height grows, downwards from a fixed top. Rows lie 480 twips apart and a box is 300
    // high, which leaves 180 twips, or 12 pixels at 96 dpi, before the next row.
    rect.setHeight(std::max(rect.height(), box->sizeHint().height()));
    box->setGeometry(rect);
}

} // namespace

// Members are initialised in the order the header declares them, so each frame must stay declared
// before the controls that take it as parent.
frmCategoryEditor::frmCategoryEditor(CategoryKind kind, QWidget *parent)
    : QDialog(parent)
    , Toolbar1(new ToolBar(this))
    , Frame1(new QGroupBox)
    , TreeView1(new TreeView(Frame1))
    , Frame3(new QGroupBox)
    , Label1(new QLabel(Frame3))
    , Text1(new QLineEdit(Frame3))
    , Label4(new QLabel(Frame3))
    , Combo1(new ComboBox(Frame3))
    , Label2(new QLabel(Frame3))
    , Text3(new QPlainTextEdit(Frame3))
    , SaveID(new QLabel(u"0"_s, Frame3))
    , m_info(CategoryEditor(kind))
{
    setObjectName(QString::fromUtf16(m_info.window));
    setWindowTitle(QString::fromUtf16(m_info.caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    NameControls({{Toolbar1, u"Toolbar1"}, {Frame1, u"Frame1"}, {TreeView1, u"TreeView1"},
        {Frame3, u"Frame3"}, {Label1, u"Label1"}, {Text1, u"Text1"}, {Label4, u"Label4"},
        {Combo1, u"Combo1"}, {Label2, u"Label2"}, {Text3, u"Text3"}, {SaveID, u"SaveID"}});

    UseIconTheme();
    Toolbar1->setMovable(false);
    Toolbar1->addButton(u"new"_s, u"新增"_s, QIcon::fromTheme(u"document-new"_s));
    Toolbar1->addButton(u"save"_s, u"保存"_s, QIcon::fromTheme(u"document-save"_s));
    Toolbar1->addButton(u"del"_s, u"删除"_s, QIcon::fromTheme(u"edit-delete"_s));
    Toolbar1->addButton(u"exit"_s, u"退出"_s, QIcon::fromTheme(u"application-exit"_s));

    auto *body = new QWidget;
    Frame1->setParent(body);
    Frame3->setParent(body);
    Frame1->setTitle(QString::fromUtf16(m_info.frame1));
    Frame1->setGeometry(twipsRect(120, 480 - ToolbarTwips, 3735, 6855));
    TreeView1->setGeometry(twipsRect(60, 240, 3615, 6555));
    TreeView1->setHeaderHidden(true);
    TreeView1->setImageList({{FolderImage, QIcon::fromTheme(u"folder"_s)},
        {OpenFolderImage, QIcon::fromTheme(u"folder-open"_s)}});

    Frame3->setTitle(QString::fromUtf16(m_info.frame3Opening));
    Frame3->setGeometry(twipsRect(3960, 480 - ToolbarTwips, 7215, 6855));
    Label1->setText(QString::fromUtf16(m_info.label1));
    Label4->setText(QString::fromUtf16(m_info.label4));
    Label2->setText(QString::fromUtf16(m_info.label2));
    Label1->setGeometry(twipsRect(240, 480, 855, 300));
    Label4->setGeometry(twipsRect(240, 960, 855, 300));
    Label2->setGeometry(twipsRect(240, 1440, 855, 300));
    Text1->setMaxLength(25);
    placeBox(Text1, twipsRect(1200, 480, 4815, 300));
    placeBox(Combo1, twipsRect(1200, 960, 4815, 300));
    if (m_info.tallText3) {
        Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Text3->setGeometry(twipsRect(1200, 1440, 4815, 3180));
    } else {
        Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const QRect line = twipsRect(1200, 1440, 4815, 300);
        // One line of text plus frame and document margin on both sides. With a line spacing of
        // 17, a frame of 1 and a margin of 4 this is 27 pixels, so a 20-pixel box grows by 7.
        const int needed = Text3->fontMetrics().lineSpacing() + 2 * Text3->frameWidth()
            + 2 * qCeil(Text3->document()->documentMargin());
        Text3->setGeometry(line.adjusted(0, 0, 0, std::max(0, needed - line.height())));
    }
    Text3->setTabChangesFocus(true);
    SaveID->setVisible(false);
    if (m_info.numberingHelp) {
        Label3 = new QLabel(Frame3);
        Label3->setObjectName(u"Label3"_s);
        Label3->setWordWrap(true);
        Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label3->setGeometry(twipsRect(360, 4920, 6495, 1455));
    }

    // The frames in body are placed by hand, so no layout gives it a size. The right edge of
    // Frame3 plus a 120-twip border makes 11295 twips, and the height comes to 7080.
    const QSize bodySize(
        twipsToPixels(3960 + 7215 + 120), twipsToPixels(480 - ToolbarTwips + 6855 + 120));
    body->setFixedSize(bodySize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Toolbar1, &ToolBar::ButtonClick, this, &frmCategoryEditor::Toolbar1_ButtonClick);
    connect(TreeView1, &TreeView::NodeClick, this, &frmCategoryEditor::TreeView1_NodeClick);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmCategoryEditor::Combo1_Click);
}

void frmCategoryEditor::Open(QWidget *parent, CategoryKind kind)
{
    frmCategoryEditor editor(kind, parent);
    if (!RunCommand([&] { editor.Form_Load(); }))
        return;
    // The editor is a local object, so ShowModal has to block until the window is closed.
    ShowModal(&editor);
}

QString frmCategoryEditor::table() const
{
    // Goes into the SQL text itself, since a table name cannot be a bound parameter; it comes from
    // the constant editor list and not from input.
    return QString::fromLatin1(m_info.table);
}

void frmCategoryEditor::Form_Load()
{
    GetCSClass(TreeView1);
    Get_CSList(0);
}

void frmCategoryEditor::GetCSClass(TreeView *tree)
{
    struct Row {
        qint32 id;
        QString name;
    };
    // The whole table in one read, grouped by parent in the order the database
    // returns the rows: the same tree as reading each level, one statement.
    QHash<qint32, QList<Row>> children;
    {
        // A NULL UpID reads as 0 and puts the row at the top level. Only rows whose chain of
        // parents leads to 0 are reached below.
        QSqlQuery q = gConn.query(u"SELECT ID, UpID, MC FROM "_s + table());
        while (q.next())
            children[q.value(1).toInt()].append({q.value(0).toInt(), q.value(2).toString()});
    }

    tree->clearNodes();
    tree->addNode(
        QString(), u"Root"_s, QString::fromUtf16(m_info.rootText), FolderImage, FolderImage);
    // Depth first without recursion: a chain of parents can be thousands of rows deep.
    struct Level {
        QString parentKey;
        QList<Row> rows;
        qsizetype next = 0;
    };
    // Rows 1 and 3 under 0 and row 2 under 1 are added as 1, 2, 3: a row's children go in before
    // its next sibling.
    QList<Level> stack {{u"Root"_s, children.value(0)}};
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        if (level.next >= level.rows.size()) {
            stack.removeLast();
            continue;
        }
        // The row is copied and next advanced before the append below, which can move the stack's
        // storage and leave level dangling.
        const Row row = level.rows.at(level.next++);
        // TreeView1_NodeClick cuts the five letters of Child off again to get the id, so the two
        // must change together.
        const QString key = u"Child"_s + QString::number(row.id);
        const QString text = row.name + u"(ID:"_s + QString::number(row.id) + u")"_s;
        // A key already taken means the parent links loop back: that row is shown once.
        if (tree->addNode(level.parentKey, key, text, FolderImage, OpenFolderImage))
            stack.append({key, children.value(row.id)});
    }
    tree->selectNode(u"Root"_s);
    tree->setExpandedNode(u"Root"_s, true);
}

void frmCategoryEditor::Get_CSList(qint32 id)
{
    QList<std::pair<qint32, QString>> rows;
    {
        QSqlQuery q = gConn.query(u"SELECT ID, MC FROM "_s + table());
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    // Index 0 is the top level. An id not found in the table leaves -1, so no parent is selected
    // and Combo1_Click is not called.
    int selected = id == 0 ? 0 : -1;
    {
        // Signals are held back while the list is rebuilt, so Combo1_Click does not run for
        // passing states but at most once, by hand, at the end.
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        Combo1->addItemWithData(u"最顶层"_s, 0);
        for (const auto &[rowId, name] : std::as_const(rows)) {
            Combo1->addItemWithData(name, rowId);
            if (rowId == id && id != 0)
                selected = Combo1->count() - 1;
        }
        Combo1->setCurrentIndex(selected);
    }
    // Setting the selection counts as a click, as a choice by the operator does.
    if (selected >= 0)
        Combo1_Click();
}

void frmCategoryEditor::Combo1_Click()
{
    if (Label3 && Combo1->currentText() == QStringView(NumberingParentName))
        Label3->setText(QString::fromUtf16(NumberingHelpText));
}

void frmCategoryEditor::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = TreeView::keyOf(node);
    // Child12 gives 12, and the root gives 0.
    const QString idText = key == u"Root"_s ? u"0"_s : key.mid(5);
    SaveID->setText(idText);
    RunCommand([&] {
        QSqlQuery q
            = gConn.query(u"SELECT ID, MC, MemoValue, UpID FROM "_s + table() + u" WHERE ID=?"_s,
                {idText.toLongLong()});
        // When no row has the id, as for a row deleted since the tree was read, the frame switches
        // to new-row mode.
        if (!q.next()) {
            showNewRowMode();
            return;
        }
        const qint32 id = q.value(0).toInt();
        const qint32 upId = q.value(3).toInt();
        Text1->setText(q.value(1).toString());
        Text3->setPlainText(q.value(2).toString());
        // The values needed are already copied out, so the query can be released before Get_CSList
        // runs its own on the same connection.
        q.finish();
        Frame3->setTitle(QString::fromUtf16(m_info.frame3Edit));
        Get_CSList(upId);
        SaveID->setText(QString::number(id));
    });
}

// Combo1 is left as it is, so the parent chosen last stays selected.
void frmCategoryEditor::showNewRowMode()
{
    Text1->clear();
    Text3->clear();
    Frame3->setTitle(QString::fromUtf16(m_info.frame3New));
    SaveID->setText(u"0"_s);
}
