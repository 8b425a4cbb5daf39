/*
 * Keeps a 64-bit number in each entry's user data and finds or reads entries through it.
 */
#include "platform/ui/ComboBox.h"

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void ComboBox::addItemWithData(const QString &text, qint64 itemData)
{
    addItem(text, itemData);
}

qint64 ComboBox::itemDataAt(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toLongLong() : 0;
}

qint64 ComboBox::selectedItemData() const
{
    return itemDataAt(currentIndex());
}

bool ComboBox::selectItemData(qint64 itemData)
{
    const int index = findData(itemData);
    // A failed search gives -1, which clears the selection.
    setCurrentIndex(index);
    return index >= 0;
}
