#pragma once

#include <QList>
#include <QString>

class QWidget;

// How a merged document leaves the program.
enum class MergeOutput { Print = 0, Preview = 1 };

// Merges the contracts into the Word template at docPath and prints or
// previews the result. Every failure is told to the operator; false then.
// Each contract fills its own copy of the template; the preview shows the
// copies one after another, each from a new page, and a print sends them all
// as one job.
bool PrintDoc(QWidget *parent, const QString &docPath, const QList<qint64> &contractIds,
    MergeOutput output);
