#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The goods dialog: adds, modifies or copies one goods row. The goods list
// and the record picker fill it and show it modally; after a save it asks
// the list to refresh or reloads the picker.
class frmShopKindMdy : public QDialog {
    Q_OBJECT

public:
    explicit frmShopKindMdy(QWidget *parent = nullptr);
    ~frmShopKindMdy() override;

    // New goods from the goods list: the category of the goods tree's node
    // unless it is the top node, the number typed.
    void PrepareNew(const QString &categoryKey);
    // New goods from the record picker: the picker tree's category, the
    // numbering rule's template preset when the rule is on.
    void PrepareFromPicker(const QString &categoryKey);
    // The goods row with the id, to modify it or, with copy, to save it as a
    // new one ("连续新增" hidden). False when it no longer exists.
    bool PrepareFrom(qint64 id, bool copy);

    // New goods from the record picker that is open now.
    static void OpenFromPicker();

    QLineEdit *Text1;
    QPushButton *Command1;
    QLineEdit *Text2;
    QPushButton *Command4;
    QLineEdit *Text3;
    QLineEdit *Text4;
    QLineEdit *Text5;
    QLineEdit *Text6;
    QCheckBox *Check2;
    QPlainTextEdit *Text7;
    QCheckBox *Check1;
    QPushButton *Command2;
    QPushButton *Command3;
    QLabel *ClassID;
    QLabel *SaveID;
    QLabel *labfrom;
    // "Add" or "Mdy".
    QString Tag;

    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();

signals:
    // The goods list is to show what was saved.
    void listRefresh();

private:
    bool checkFields();
    void insertGoods();
    void modifyGoods();
    void emptyForNext();
};
