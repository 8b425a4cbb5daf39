#pragma once

#include <QDateEdit>

class QCheckBox;

// A date box with a calendar drop-down. With a check box, an unticked box
// means "no date" and the date part is greyed out.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    bool checkBox() const { return m_checkBox != nullptr; }
    void setCheckBox(bool withCheckBox);
    // Ticked, or always true without a check box.
    bool isChecked() const;
    void setChecked(bool checked);
    // The date, or a null date when the check box is not ticked.
    QDate value() const;
    void setValue(const QDate &date);

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCheckBox();

    QCheckBox *m_checkBox = nullptr;
};
