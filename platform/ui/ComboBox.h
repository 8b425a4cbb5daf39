#pragma once

#include <QComboBox>

// A drop-down list whose entries keep a number beside their text (the row id
// of a dictionary entry, for instance).
class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent = nullptr);

    void addItemWithData(const QString &text, qint64 itemData);
    // The number kept with an entry, or 0 for none.
    qint64 itemDataAt(int index) const;
    // The number kept with the selected entry; 0 when nothing is selected.
    qint64 selectedItemData() const;
    // Selects the first entry keeping the number; false (nothing selected) when none does.
    bool selectItemData(qint64 itemData);
};
