#include "core/common/Pinyin.h"

#include <QStringEncoder>

#include <array>

namespace Pub_Common {

namespace {

// The first code of each initial in the pinyin-ordered first level of GB2312.
struct Range {
    quint16 from;
    char16_t letter;
};
constexpr std::array kRanges {
    Range {0x8140, u'0'},
    Range {0xB0A1, u'A'},
    Range {0xB0C5, u'B'},
    Range {0xB2C1, u'C'},
    Range {0xB4EE, u'D'},
    Range {0xB6EA, u'E'},
    Range {0xB7A2, u'F'},
    Range {0xB8C1, u'G'},
    Range {0xB9FE, u'H'},
    Range {0xBBF7, u'J'},
    Range {0xBFA6, u'K'},
    Range {0xC0AC, u'L'},
    Range {0xC2E8, u'M'},
    Range {0xC4C3, u'N'},
    Range {0xC5B6, u'O'},
    Range {0xC5BE, u'P'},
    Range {0xC6DA, u'Q'},
    Range {0xC8BB, u'R'},
    Range {0xC8F6, u'S'},
    Range {0xCBFA, u'T'},
    Range {0xCDDA, u'W'},
    Range {0xCEF4, u'X'},
    Range {0xD1B9, u'Y'},
    Range {0xD4D1, u'Z'},
};

QChar initial(QChar c, QStringEncoder &gbk)
{
    // Half of a character beyond 16 bits: the code page holds none of them,
    // and a lone half would linger in the encoder and spoil the next character.
    if (c.isSurrogate())
        return c;
    const QByteArray bytes = gbk(QStringView(&c, 1));
    const bool lacking = gbk.hasError();
    // The error mark outlives resetState(), so a character the code page lacks
    // would leave every later one unconverted: start again with a new encoder.
    if (lacking)
        gbk = QStringEncoder("GBK");
    else
        gbk.resetState();
    // Exactly two bytes with a high lead byte: a double-byte code of the code
    // page. Anything else (ASCII, a character the code page lacks) passes.
    if (!lacking && bytes.size() == 2 && static_cast<quint8>(bytes[0]) >= 0x81) {
        const quint16 code = static_cast<quint16>(
            (static_cast<quint8>(bytes[0]) << 8) | static_cast<quint8>(bytes[1]));
        char16_t letter = kRanges.front().letter;
        for (const Range &r : kRanges) {
            if (code >= r.from)
                letter = r.letter;
        }
        return QChar(letter);
    }
    const QChar upper = c.toUpper();
    if (upper >= u'A' && upper <= u'Z')
        return upper;
    return c;
}

} // namespace

QChar PinyinInitial(QChar c)
{
    QStringEncoder gbk("GBK");
    return initial(c, gbk);
}

QString PinyinInitials(const QString &text)
{
    QStringEncoder gbk("GBK");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += initial(c, gbk);
    return out;
}

} // namespace Pub_Common
