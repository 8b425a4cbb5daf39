#include "platform/office/GridExport.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Longest pause the window may see between two turns of the event loop.
constexpr qint64 TurnIntervalMs = 50;

class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// A new folder that only the operator may enter, kept after the export
// because the program that opens the workbook reads it later. Empty when the
// temporary location cannot take one.
QString NewPrivateFolder()
{
    const QString base = QDir::tempPath();
    if (base.isEmpty())
        return {};
    QTemporaryDir dir(base + u"/zentaro-export-XXXXXX"_s);
    if (!dir.isValid())
        return {};
    dir.setAutoRemove(false);
    const QString path = dir.path();
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        QDir(path).removeRecursively();
        return {};
    }
    return path;
}

// A text such as "_x0041_" would be read back as the character it names;
// the format keeps it literal by escaping its underscore as "_x005F_".
bool EscapeSequenceAt(QStringView text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t ch = text[k].unicode();
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F')
                || (ch >= u'a' && ch <= u'f')))
            return false;
    }
    return true;
}

bool NeedsUnderscoreEscape(QStringView text)
{
    for (qsizetype i = text.indexOf(u"_x"); i >= 0; i = text.indexOf(u"_x", i + 1)) {
        if (EscapeSequenceAt(text, i))
            return true;
    }
    return false;
}

QString EscapeUnderscores(QStringView text)
{
    QString out;
    out.reserve(text.size() + 12);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (EscapeSequenceAt(text, i))
            out += u"_x005F"_s;
        out += text[i];
    }
    return out;
}

// Turns grid texts into the NUL-terminated UTF-8 the writer takes, in one
// buffer reused for every cell.
class Utf8Buffer {
public:
    const char *encode(QStringView text)
    {
        if (NeedsUnderscoreEscape(text)) {
            const QString escaped = EscapeUnderscores(text);
            return encodeAsIs(escaped);
        }
        return encodeAsIs(text);
    }

private:
    const char *encodeAsIs(QStringView text)
    {
        const qsizetype need = m_encoder.requiredSpace(text.size()) + 1;
        if (m_bytes.size() < size_t(need))
            m_bytes.resize(size_t(need));
        char *end = m_encoder.appendToBuffer(m_bytes.data(), text);
        *end = '\0';
        return m_bytes.data();
    }

    // Stateless: a stray half of a surrogate pair must not carry over into the next cell.
    QStringEncoder m_encoder {QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> m_bytes;
};

void WriteCells(lxw_worksheet *sheet, const QPointer<VSFlexGrid> &grid)
{
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    Utf8Buffer utf8;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (int r = 0; r < rows; ++r) {
        const GridModel *model = grid->gridModel();
        for (int c = 0; c < cols; ++c) {
            const QStringView text = model->text(r, c);
            if (text.isEmpty())
                continue;
            // Always a string: a text such as "=1+2" must stay what the grid shows.
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.encode(text), nullptr);
        }
        if (sinceTurn.elapsed() >= TurnIntervalMs) {
            QCoreApplication::processEvents();
            sinceTurn.restart();
            // The window may have been closed during the turn: keep what was written.
            if (!grid)
                return;
        }
    }
}

} // namespace

void ExportGrid(VSFlexGrid *grid, QWidget *busyWindow, const QString &caption)
{
    Q_UNUSED(busyWindow) // the application-wide busy pointer covers it
    if (!grid)
        return;
    const QPointer<VSFlexGrid> guard(grid);
    BusyPointer busy;

    const QString folder = NewPrivateFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + u"/导出.xlsx"_s;
    const QByteArray nativePath = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(folder);

    // Rows go to disk as they are written, so a long grid costs no extra
    // memory; the writer's scratch files stay in the private folder too.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *book = workbook_new_opt(nativePath.constData(), &options);
    if (!book) {
        QDir(folder).removeRecursively();
        return;
    }
    if (lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr))
        WriteCells(sheet, guard);
    if (workbook_close(book) != LXW_NO_ERROR) {
        QDir(folder).removeRecursively();
        return;
    }
    OpenOrShowPath(path, caption);
}
