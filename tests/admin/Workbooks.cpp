/*
 * Writes small spreadsheets to disk in two ways. WriteXlsx hands the cells to libxlsxwriter, which
 * produces the file when the workbook is closed. WriteXls makes the bytes itself: WorkbookStream
 * strings together BIFF8 records with Record and the Put helpers, and WriteXls wraps the result in
 * a compound file of 512-byte sectors. Both choose a cell's kind from the exact type of its
 * QVariant and leave an invalid one out of the file.
 */
#include "tests/admin/Workbooks.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include <xlsxwriter.h>

namespace Workbooks {

bool WriteXlsx(const QString &path, const QList<Rows> &sheets, int active)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    QList<lxw_worksheet *> added;
    for (const Rows &rows : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        added.append(sheet);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant &v = rows[r][c];
                if (v.typeId() == QMetaType::QString) {
                    worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
                } else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime when {d.year(), d.month(), d.day(), 0, 0, 0};
                    // A date is stored as a plain day number; the cell format is what makes it
                    // show as a date.
                    worksheet_write_datetime(sheet, r, c, &when, date);
                } else if (v.isValid()) {
                    worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                }
            }
        }
    }
    // The first sheet is active by default, so 0 needs no call. An index outside the list is
    // ignored: 2 with two sheets leaves the first one selected.
    if (active > 0 && active < added.size())
        worksheet_activate(added[active]);
    // Closing writes the file and frees the workbook with its sheets and formats, so none of those
    // pointers may be used afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

namespace {

// Both file formats are little-endian whatever the host is: 0x0600 is appended as the bytes 00 06.
void Put16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void Put32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
void PutDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char d[8];
    qToLittleEndian(bits, d);
    b.append(d, 8);
}
// The length counts the data without the four bytes of id and length. The patching of the sheet
// offset depends on that header size.
void Record(QByteArray &stream, quint16 id, const QByteArray &data)
{
    Put16(stream, id);
    Put16(stream, quint16(data.size()));
    stream.append(data);
}
QByteArray Bof(quint16 kind)
{
    QByteArray b;
    Put16(b, 0x0600);
    Put16(b, kind);
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 6);
    return b;
}
QByteArray Xf(quint16 format)
{
    QByteArray b;
    Put16(b, 0); // font
    Put16(b, format);
    Put16(b, 0x0001); // locked cell, no parent style
    b.append(14, '\0');
    return b;
}

// The BIFF8 workbook stream: globals with the shared strings, then one sheet.
QByteArray WorkbookStream(const Rows &rows)
{
    // Each distinct text is kept once, in order of first use, and cells refer to it by index: "a",
    // "b", "a" gives two entries, and the third cell stores 0.
    QStringList strings;
    for (const QVariantList &row : rows) {
        for (const QVariant &v : row) {
            if (v.typeId() == QMetaType::QString && !strings.contains(v.toString()))
                strings.append(v.toString());
        }
    }

    QByteArray globals;
    Record(globals, 0x0809, Bof(0x0005));
    QByteArray codepage;
    Put16(codepage, 0x04B0);
    Record(globals, 0x0042, codepage);
    QByteArray dateMode;
    Put16(dateMode, 0);
    Record(globals, 0x0022, dateMode);
    Record(globals, 0x00E0, Xf(0)); // 0: general
    Record(globals, 0x00E0, Xf(14)); // 1: the built-in date format
    // Taken just before the sheet's record is added: the 4 skips that record's id and length. With
    // 80 bytes written so far, the offset field lies at byte 84.
    const qsizetype sheetOffsetAt = globals.size() + 4;
    QByteArray sheetEntry;
    Put32(sheetEntry, 0); // patched below
    sheetEntry.append('\0').append('\0');
    sheetEntry.append(char(6)).append('\0').append("Sheet1");
    Record(globals, 0x0085, sheetEntry);
    QByteArray sst;
    Put32(sst, quint32(strings.size()));
    Put32(sst, quint32(strings.size()));
    for (const QString &s : strings) {
        // The length is in UTF-16 units, so a character outside the basic plane counts as two. The
        // flag byte 1 says that two bytes follow for each unit.
        Put16(sst, quint16(s.size()));
        sst.append(char(1));
        for (QChar ch : s)
            Put16(sst, ch.unicode());
    }
    // A BIFF8 record holds at most 8224 data bytes, and no continuation records are written here.
    // A text takes 3 bytes plus 2 for each unit.
    Q_ASSERT(sst.size() <= 8224);
    Record(globals, 0x00FC, sst);
    Record(globals, 0x000A, {});

    QByteArray sheet;
    Record(sheet, 0x0809, Bof(0x0010));
    // Rows may differ in length; the widest one sets the column bound. Both bounds are one past
    // the last used index.
    int cols = 0;
    for (const QVariantList &row : rows)
        cols = std::max(cols, int(row.size()));
    QByteArray dims;
    Put32(dims, 0);
    Put32(dims, quint32(rows.size()));
    Put16(dims, 0);
    Put16(dims, quint16(cols));
    Put16(dims, 0);
    Record(sheet, 0x0200, dims);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (!v.isValid())
                continue;
            QByteArray cell;
            Put16(cell, quint16(r));
            Put16(cell, quint16(c));
            if (v.typeId() == QMetaType::QString) {
                Put16(cell, 0);
                Put32(cell, quint32(strings.indexOf(v.toString())));
                Record(sheet, 0x00FD, cell);
            } else if (v.typeId() == QMetaType::QDate) {
                Put16(cell, 1);
                // Counting from 1899-12-30 gives the serial numbers spreadsheets use from March
                // 1900 on: 1900-03-01 is 61 and 2024-03-05 is 45356.
                PutDouble(cell, double(QDate(1899, 12, 30).daysTo(v.toDate())));
                Record(sheet, 0x0203, cell);
            } else {
                Put16(cell, 0);
                PutDouble(cell, v.toDouble());
                Record(sheet, 0x0203, cell);
            }
        }
    }
    Record(sheet, 0x000A, {});

    // The sheet begins where the globals end, which is known only now. Overwriting four bytes in
    // place leaves that size unchanged.
    qToLittleEndian(quint32(globals.size()), globals.data() + sheetOffsetAt);
    return globals + sheet;
}

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 NoStream = 0xFFFFFFFF;

// An entry is exactly 128 bytes. The name field has 64 of them, terminator included, so a name may
// have at most 31 units; "Workbook" is given the length 18.
QByteArray DirectoryEntry(
    const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    for (QChar ch : name)
        Put16(e, ch.unicode());
    e.append(64 - e.size(), '\0');
    Put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    e.append(char(type));
    e.append(char(1)); // black
    Put32(e, NoStream);
    Put32(e, NoStream);
    Put32(e, child);
    e.append(16 + 4 + 16, '\0'); // class, state, times
    Put32(e, start);
    Put32(e, size);
    Put32(e, 0);
    return e;
}

} // namespace

bool WriteXls(const QString &path, const Rows &rows)
{
    QByteArray stream = WorkbookStream(rows);
    // Streams below 4096 bytes would belong in the mini stream; a larger one
    // keeps the container to plain sectors.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    // The size is taken before the padding to whole sectors: 5000 bytes are recorded as 5000 but
    // fill ten sectors, 5120 bytes.
    const quint32 streamSize = quint32(stream.size());
    stream.append((512 - stream.size() % 512) % 512, '\0');
    const quint32 dataSectors = quint32(stream.size() / 512);
    const quint32 dirSector = dataSectors;
    // A table sector has 128 entries, and the table also describes the directory and itself. With
    // 127 data sectors one is too few (128 < 129), so two are used.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < dataSectors + 1 + fatSectors)
        ++fatSectors;
    Q_ASSERT(fatSectors <= 109);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    Put16(header, 0x003E);
    Put16(header, 0x0003);
    Put16(header, 0xFFFE);
    Put16(header, 9);
    Put16(header, 6);
    header.append(6, '\0');
    Put32(header, 0);
    Put32(header, fatSectors);
    Put32(header, dirSector);
    Put32(header, 0);
    Put32(header, 4096);
    Put32(header, EndOfChain);
    Put32(header, 0);
    Put32(header, EndOfChain);
    Put32(header, 0);
    // The header has room for 109 table sector numbers, which bring it to 512 bytes. With 8 data
    // sectors the directory is sector 8 and the table starts at 9.
    for (quint32 i = 0; i < 109; ++i)
        Put32(header, i < fatSectors ? dirSector + 1 + i : FreeSector);

    // Four entries of 128 bytes fill the one directory sector; the root points to entry 1, the
    // stream.
    QByteArray directory;
    directory += DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += DirectoryEntry(QStringLiteral("Workbook"), 2, NoStream, 0, streamSize);
    directory += DirectoryEntry({}, 0, NoStream, 0, 0);
    directory += DirectoryEntry({}, 0, NoStream, 0, 0);

    QByteArray fat;
    for (quint32 i = 0; i < dataSectors; ++i)
        Put32(fat, i + 1 < dataSectors ? i + 1 : EndOfChain);
    Put32(fat, EndOfChain); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        Put32(fat, FatSector);
    while (fat.size() < qsizetype(fatSectors) * 512)
        Put32(fat, FreeSector);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // This order must match the sector numbers computed above, where sector 0 is the first one
    // after the header.
    return file.write(header + stream + directory + fat) > 0;
}

} // namespace Workbooks
