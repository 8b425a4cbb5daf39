#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class ListFrame;
class QLineEdit;
class QWidget;
class VSFlexGrid;

// What the project and goods list windows do alike with their records.
namespace RecordList {

// Tests the permission item for the logged-in operator; a refusal is shown
// here. A failing read is shown too and counts as a refusal.
bool Granted(qint32 item);

struct DeleteOutcome {
    int deleted = 0;
    int kept = 0; // rows still used elsewhere, left in place
};

// Deletes the rows of `table` with the ids for which `usedTerm` (a condition
// on the table's own row, written with the table's name) does not hold,
// together with their documents, in one transaction: a failure throws and
// leaves every row and document as it was. The window's delete item
// `purview` is tested inside the transaction: an operator without it gets
// Pub_Common::Refusal thrown and nothing deleted.
DeleteOutcome DeleteUnused(
    const QString &table, const QList<qint64> &ids, const QString &usedTerm, qint32 purview);

// The delete command of a list window: the selected ids, the question, the
// delete, a word on the rows kept and the window's refresh. With
// permissionFirst the permission item is tested before the selection is
// looked at.
void DeleteSelected(ListFrame &frame, qint32 purview, bool permissionFirst, const QString &table,
    const QString &usedTerm, const QString &keptText, const std::function<void()> &refresh);

// Prints the grid through the preview, its header as the first printed row.
void PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2);

// Closes a list window: it lives in the work area's tab.
void CloseWindow(QWidget *window);

// The text of an advanced or quick search: commas, apostrophes, dots and
// percent signs are taken out, then every blank.
QString CleanSearchText(const QString &text);

// A numbering rule of the parameter dictionary by its name ("项目编号").
struct NumberRuleRow {
    bool found = false;
    bool on = false;
    QString numberTemplate;
};
NumberRuleRow ReadNumberRule(const QString &ruleName);

// Puts the rule's template into the number box (disabled, tag "1") when the
// rule is on; otherwise leaves the box empty and enabled with the tag "0".
void PresetNumberBox(QLineEdit *box, const QString &ruleName);

// The automatic-number button of a record dialog: the number the rule gives
// for the category, written into the box; messages when no category is
// chosen or the rule is off.
void AutoNumber(QLineEdit *box, int kind, const QString &ruleName, qint32 classId);

// The number a new record is saved with: the box trimmed, or, when the box
// holds the rule's template (tag "1"), its expansion exactly as the
// automatic-number button makes it. None after the reason was shown.
std::optional<QString> NumberToSave(QLineEdit *box, int kind, qint32 classId);

// One check of a record dialog's save: the message (question icon) and the
// control that gets the focus when it fails.
struct FieldCheck {
    bool failed;
    const char16_t *message;
    QWidget *focus;
};
// Shows the first failing check; true when every check passes.
bool PassChecks(std::initializer_list<FieldCheck> checks);

// Whether another row of the table (not exceptId) has the number; the
// refusal is then shown with the error icon.
bool NumberTaken(
    const QString &table, const QString &number, qint64 exceptId, const QString &refusal);

// The category id of a navigation node key: "Child12" is 12, the top node 0.
qint32 CategoryOfKey(const QString &key);

// Places a control by its design position and size in twips.
void PlaceTwips(QWidget *w, int left, int top, int width, int height);

// Whether the text reads as a number: optional blanks around an optional
// sign, digits with optional thousands separators, a decimal part and an
// exponent.
bool IsNumeric(const QString &text);
// The value of a text that IsNumeric accepts.
double NumericValue(const QString &text);

// Lets only digits, "." and backspace be typed into the box; any other
// character is swallowed with a beep. Pasting is not filtered.
void AcceptDigitsAndDots(QLineEdit *box);

} // namespace RecordList
