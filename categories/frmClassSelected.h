#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;
class QTreeWidgetItem;
class TreeView;

// A category or department the operator chose: its id and its name path
// (two backslashes before each name, from the top category down).
struct ClassChoice {
    qint32 id = 0;
    QString path;
};

// The tree picker: one category or department for the record another dialog
// edits. The mode (kept in Tag) names the tree's table and the caller's two
// controls that receive the choice:
//   1 T_PactDeptKind  labBmID (label text)  Text2
//  11 T_PactDeptKind  Text10 (box tag)      Text10
//   2 T_ShopKind      ClassID (label text)  Text1
//   3 T_CustomerKind  ClassID (label text)  Text14
//   4 T_ProjectKind   ClassID (label text)  Text3
//   5 T_PactKind      Text2 (box tag)       Text2
//   6 T_PactDeptKind  Text6 (box tag)       Text6
//   7 T_PactDeptKind  Text15 (box tag)      Text15
// A box's tag is its dynamic property "Tag", the id as text.
class frmClassSelected : public QDialog {
    Q_OBJECT

public:
    explicit frmClassSelected(QWidget *parent = nullptr);
    ~frmClassSelected() override;

    // Fills the tree of the mode's table, shows the picker modally over the
    // parent and returns the category chosen; none after a cancel, for a mode
    // outside the eight or when the tree cannot be read.
    static std::optional<ClassChoice> Pick(QWidget *parent, int mode);
    // Writes a choice into the caller's two controls of the mode; false, and
    // nothing written, when the mode or one of the controls is unknown.
    static bool WriteChoice(QWidget *caller, int mode, const ClassChoice &choice);
    // Pick over the caller and WriteChoice into it: the caller's "..." button
    // in one line. False when nothing was written.
    static bool PickInto(QWidget *caller, int mode);

    // The table of a mode and the text of its tree's top node; empty for a mode outside the eight.
    static QString ModeTable(int mode);
    static QString ModeRootText(int mode);

    TreeView *TreeView1;
    QPushButton *Command1;
    QPushButton *Command2;
    // The mode as the caller wrote it.
    QString Tag;

    // What the picker chose; set just before it closes accepted.
    std::optional<ClassChoice> Choice;

    void Command1_Click();
    void Command2_Click();
    void TreeView1_NodeClick(QTreeWidgetItem *node);

protected:
    void showEvent(QShowEvent *event) override;
};
