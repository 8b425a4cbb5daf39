#pragma once

#include "platform/db/SqlFilter.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class ComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VSFlexGrid;

// What an advanced search of a master list searches.
struct RecordSearchBinding {
    const char16_t *allText; // "显示所有项目"
    const char16_t *stoppedText; // "包含停止使用的项目信息"
    const char16_t *table;
    const SqlFilter *scope; // null: every row is visible
    void (*loader)(const SqlFilter &, VSFlexGrid *, int, qint32 &, bool);
    SqlFilter *filter; // the list's stored filter
    // A column whose test is not the column itself (a category matched by
    // its name): the condition for the pattern, or none for a plain column.
    std::function<std::optional<SqlFilter>(const QString &code, const QString &pattern)> special;
};

// The advanced search "高级查找" of the project and goods lists: every row in
// use, or one column that contains a text, with or without the rows out of
// use. OK loads page 1 into the list's grid and keeps the search as the list's
// filter; the list's page stays where it was.
class frmRecordSearch : public QDialog {
    Q_OBJECT

public:
    frmRecordSearch(const RecordSearchBinding &binding, VSFlexGrid *listGrid, QWidget *parent);
    ~frmRecordSearch() override;

    // One searchable column: its caption in Combo1, its code in List1.
    void AddField(const QString &caption, const QString &code);

    std::array<QRadioButton *, 2> Option1 {};
    ComboBox *Combo1;
    QLabel *Label1;
    QLineEdit *Text1;
    QCheckBox *Check1;
    QPushButton *Command2;
    QPushButton *Command3;
    QStringList List1;

    void Option1_Click();
    void Command2_Click();
    void Command3_Click();

    // The condition of the dialog's choices; none after a message.
    std::optional<SqlFilter> BuildFilter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RecordSearchBinding m_binding;
    VSFlexGrid *m_listGrid;
};
