#pragma once

#include <QString>

namespace Pub_Common {

// The pinyin initial of a Chinese character of code page 936 ("0" for its
// symbols, full-width forms and the characters before 啊); an ASCII letter
// upper-cased; anything else unchanged.
QChar PinyinInitial(QChar c);

// PinyinInitial of every character: 北京建材 gives BJJC.
QString PinyinInitials(const QString &text);

} // namespace Pub_Common
