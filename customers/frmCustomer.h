#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class ComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The customer dialog: adds a customer or supplier, adds a copy of one, or
// modifies one. The openers prepare it and show it modally; OK checks the
// entries in a fixed order, writes the row and refreshes the opener.
class frmCustomer : public QDialog {
    Q_OBJECT

public:
    // Who asked for a new record: each refreshes differently after a save.
    enum class Origin { MainWindow, CustomerList, RecordPicker };

    explicit frmCustomer(QWidget *parent = nullptr);
    ~frmCustomer() override;

    // A new record preset with the category of a tree node key ("Child12";
    // the top node presets none). onSaved runs after each save of the list's add.
    bool PrepareNew(Origin origin, const QString &categoryKey);
    // The row for modification, or its copy as a new record; false when the
    // row is gone.
    bool PrepareRow(qint64 id, bool copy);

    static void OpenNew(QWidget *parent, Origin origin, const QString &categoryKey,
        const std::function<void()> &onSaved = {});
    static void OpenRow(QWidget *parent, qint64 id, bool copy);

    std::array<QLabel *, 16> Label1;
    QLineEdit *Text14;
    QPushButton *Command1;
    QLineEdit *Text15;
    QPushButton *Command5;
    QLineEdit *Text1, *Text2, *Text3;
    ComboBox *Combo1;
    QLineEdit *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text12;
    QPlainTextEdit *Text13;
    QCheckBox *Check1; // 连续新增
    QCheckBox *Check2; // 停止使用
    QPushButton *Command2; // 确定
    QPushButton *Command3; // 取消

    // "Add" or "Mdy".
    QString Tag;
    QLabel *SaveID;
    QLabel *ClassID;
    QLabel *labfrom;
    QLabel *labShowList;

    // The labels' captions from the column settings of T_Customer.
    void Form_Load();
    void Text1_Change();
    void Command1_Click();
    void Command5_Click();
    void Command2_Click();
    void Command3_Click();
    // Opens the web address with the desktop's browser; http and https only.
    void Text9_DblClick();

    static constexpr char16_t EmailPattern[]
        = u"\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*";

signals:
    // The list that opened the dialog for a new record reloads itself.
    void refreshList();
    void saved(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkEntries();
    void clearForNext();
};
