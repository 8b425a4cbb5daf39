/*
 * Small helpers for text, dates, file sizes and one folder, independent of each other apart from
 * the rounding behind FormatFileSize and the two DateText forms. GetFieldCaption alone queries the
 * database, through gConn, and ResetFolder alone changes the disk. The searching helpers answer a
 * missing mark, row or match with empty text or false.
 */
#include "core/common/TextRoutines.h"

#include "core/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pub_Common {

namespace {

// Rounds to the given decimals, a tie going to the even last digit (the
// program never leaves the default round-to-nearest mode).
double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Scaling puts the last kept digit in the units place: 1.25 at one decimal becomes 12.5 and
    // gives 1.2, while 1.75 gives 1.8.
    return std::nearbyint(value * scale) / scale;
}

} // namespace

QString KeepAlphaNum(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges, so accented and full-width letters and digits are dropped too.
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            out += c;
    }
    return out;
}

void SelectAllText(QLineEdit *box)
{
    box->setSelection(0, static_cast<int>(box->text().size()));
}

void ResetFolder(const QString &folder)
{
    // An empty path would name the current folder, which is not ours to empty.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    if (dir.exists()) {
        // Files only, links to files removed as links: what they point to is outside the folder.
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Subfolders are not in the list, so they stay with their contents.
        for (const QFileInfo &entry : entries)
            QFile::remove(entry.filePath());
    }
    QDir().mkpath(dir.absolutePath());
}

bool RegexTest(const QString &pattern, const QString &text)
{
    const QRegularExpression rx(pattern, QRegularExpression::CaseInsensitiveOption);
    // An invalid pattern counts as no match; a valid one may match anywhere in the text unless it
    // carries its own anchors.
    return rx.isValid() && rx.match(text).hasMatch();
}

bool ContainsText(const QString &sought, const QString &text)
{
    return text.contains(sought, Qt::CaseInsensitive);
}

QString FormatFileSize(double size)
{
    constexpr double KB = 1024.0;
    constexpr double MB = 1048576.0;
    constexpr double GB = 1073741824.0;
    double value = size;
    QString unit = u"B"_s;
    // The unit is picked before rounding, so 1048575 bytes still counts as KB and comes out as
    // 1024KB.
    if (size >= GB) {
        value = roundHalfEven(size / GB, 2);
        unit = u"GB"_s;
    } else if (size >= MB) {
        value = roundHalfEven(size / MB, 2);
        unit = u"MB"_s;
    } else if (size >= KB) {
        value = roundHalfEven(size / KB, 1);
        unit = u"KB"_s;
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest) + unit;
}

QString GetFieldCaption(const QString &key)
{
    const QStringList parts = key.split(u'$');
    if (parts.size() < 2)
        return QString();
    // The key reads code$table, so its second part is bound first; where several rows fit, the
    // lowest ID wins.
    QSqlQuery q
        = gConn.query(u"SELECT field_name FROM T_DataFiled WHERE field_table=? AND field_code=? "
                      "ORDER BY ID"_s,
            {parts.at(1), parts.at(0)});
    return q.next() ? q.value(0).toString() : QString();
}

QString GetBetween(const QString &text, const QString &startMark, const QString &endMark)
{
    const qsizetype start = text.indexOf(startMark);
    if (start < 0)
        return QString();
    const qsizetype from = start + startMark.size();
    // The search starts behind the start mark, so an earlier end mark is passed over: HT{R,4,1,R}
    // with the marks {R, and ,R} gives 4,1.
    const qsizetype end = text.indexOf(endMark, from);
    if (end < 0)
        return QString();
    return text.mid(from, end - from);
}

QString DateText(const QDate &date)
{
    // Month and day are not zero-padded: 5 March 2024 gives 2024-3-5, so these texts do not sort
    // by date.
    return u"%1-%2-%3"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

QString DateText(const QDateTime &dateTime)
{
    return DateText(dateTime.date());
}

} // namespace Pub_Common
