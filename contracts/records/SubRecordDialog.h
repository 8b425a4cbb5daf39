#pragma once

#include "contracts/records/ContractRules.h"

#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>

class DatePicker;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What tells the sub-record dialogs of a contract apart in their common frame.
struct SubRecordDescriptor {
    const char16_t *newCaption;
    const char16_t *modifyCaption; // null: the dialog always works on one stored row
    int tabButton; // the contract list's detail tab refreshed after a save
    bool keepAdding; // the dialog has the keep-adding box
    bool keepAddingTicked;
    bool formKeys; // "'" and "|" dropped, Enter moves on like Tab
    // Written on every save, insert and update alike: who and when.
    const char16_t *adderColumn;
    const char16_t *timeColumn;
    // The permission items a save tests itself, of a new row and of a stored
    // one; 0 where the dialog's own routines test theirs.
    qint32 addPurview = 0;
    qint32 modifyPurview = 0;
};

// The bookkeeping columns of a save and their values.
struct Bookkeeping {
    QStringList columns;
    QVariantList values;
};

// The frame of the small modal dialogs that add or modify one row hanging on a
// contract: mode by caption, the keep-adding box, the hidden row id, OK and
// Cancel, the form-level keys, read-only opening and the saved() notice the
// opener turns into a refresh of its tab.
class SubRecordDialog : public QDialog {
    Q_OBJECT

public:
    SubRecordDialog(const SubRecordDescriptor &descriptor, QWidget *parent = nullptr);
    ~SubRecordDialog() override;

    const SubRecordDescriptor &descriptor() const { return m_descriptor; }

    QCheckBox *Check1 = nullptr; // 连续新增
    QLabel *SaveID; // hidden: the id of the row being modified
    QFrame *Line1; // the separator above the buttons
    QString Tag; // the contract's id

    // The dialog modifies when its caption is the modify caption, exactly.
    bool IsModify() const;
    // Puts the dialog in modify mode for the row.
    void SetModify(qint64 rowID);
    // A sub-record of an archived contract is shown, not changed.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    // The contract the dialog's rows hang on.
    virtual qint64 contractID() const;
    // Whether the contract is archived; a contract that is gone is not.
    static bool ContractArchived(qint64 contractID);

    // The adder and the present moment to the whole second, under the
    // dialog's own column names.
    Bookkeeping BookkeepingValues(const QString &adder) const;
    static QDateTime StampTime();

    static constexpr char16_t MissingRowText[] = u"对不起，未找到要修改的记录。";
    static constexpr const char16_t *ArchivedText = ContractRules::ArchivedText;

signals:
    void saved(int tabButton);

protected:
    // The OK and Cancel buttons with the keep-adding box at the left, under
    // the separator; the caller lays its fields out above.
    QLayout *makeButtonRow(QPushButton *ok, QPushButton *cancel);
    // The two-column form of the small dialogs: the grid of fields (columns 1
    // and 3 take the width) over the separator and the buttons, at a fixed
    // size in twips, with the tab order given; 取消 closes and the form-level
    // keys are installed.
    void layOutForm(QGridLayout *grid, QWidget *separator, QPushButton *ok, QPushButton *cancel,
        int widthTwips, int heightTwips, std::initializer_list<QWidget *> tabOrder);
    // A text box of several lines that takes at most `limit` characters; a
    // plain text box has no limit of its own.
    static QPlainTextEdit *makeLimitedText(QWidget *parent, const char16_t *name, int limit);
    // Runs the statements of a save in one transaction that first reads the
    // contract's archive flag, so that nothing is written for a contract
    // archived since the dialog opened (on another workstation, say). `write`
    // returns the text of a refusal of its own, or nothing. A refusal rolls
    // everything back and is shown once the transaction has ended; false then.
    bool saveRows(const std::function<QString()> &write);
    // Runs the update of the row being modified, for saveRows: the refusal
    // text when no row was changed (deleted meanwhile), otherwise nothing.
    static QString updateRow(const QString &sql, const QVariantList &binds);
    // Writes the dialog's row of `table` through saveRows: in modify mode the
    // row SaveID, otherwise a new row of the contract in Tag. False, after the
    // message, when the contract is archived or the row to modify is gone.
    bool writeRow(const QString &table, QStringList columns, QVariantList values);
    // The save's own test of the operator's item for the mode, made inside
    // the save's transaction: Pub_Common::Refusal is thrown when he lacks it.
    void requireRight() const;
    // A date picker showing "yyyy-MM-dd", set to today.
    static DatePicker *makeDatePicker(QWidget *parent, const char16_t *name);
    // After a successful write: tells the opener, then either clears the
    // fields for the next new row or closes.
    void finishSave();
    virtual void clearForNext() { }
    // Every field of the dialog, for the read-only state.
    virtual QList<QWidget *> fields() const = 0;
    virtual QPushButton *okButton() const = 0;
    // Installs the form-level keys on every child; called once the children exist.
    void installFormKeys();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SubRecordDescriptor m_descriptor;
    bool m_readOnly = false;
};
