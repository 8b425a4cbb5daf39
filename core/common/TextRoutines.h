#pragma once

#include <QString>

class QDate;
class QDateTime;
class QLineEdit;

namespace Pub_Common {

// The ASCII letters and digits of the text, in their order.
QString KeepAlphaNum(const QString &text);

// Selects the whole text of the box, so that typing replaces it.
void SelectAllText(QLineEdit *box);

// Deletes the files directly inside the folder (sub-folders stay) and creates
// the folder with its parents when it is missing. Reports nothing.
void ResetFolder(const QString &folder);

// Whether the pattern matches anywhere in the text, letter case ignored.
bool RegexTest(const QString &pattern, const QString &text);

// Whether sought occurs in text, letter case ignored.
bool ContainsText(const QString &sought, const QString &text);

// The size column text of the document lists: 512B, 1.5KB, 1.25MB, 2GB.
QString FormatFileSize(double size);

// The caption of a user-defined column, the key being code "$" table
// ("BH$T_Contract"); "" when there is none.
QString GetFieldCaption(const QString &key);

// The text between the first start mark and the first end mark after it; ""
// when either is missing.
QString GetBetween(const QString &text, const QString &startMark, const QString &endMark);

// The calendar day without leading zeros: 2024-3-5.
QString DateText(const QDate &date);
QString DateText(const QDateTime &dateTime);

} // namespace Pub_Common
