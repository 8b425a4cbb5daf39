#pragma once

#include <QString>

namespace Pub_Common {

// A numbering rule of the parameter dictionary ("1:HT{YYYY}{M}{D}{R,4,1,R}"):
// on when the field before the first ":" is 1, the template the field after it.
struct NumberRule {
    bool on = false;
    QString numberTemplate;
};
NumberRule ParseNumberRule(const QString &memoValue);

// Expands a numbering template into the next free number of the kind's table:
// kind 0 contracts, 2 projects, 4 goods; categoryId 0 when none is chosen.
// A template that cannot give a usable number (a step below 1, a number too
// long for its column) gives empty text and the reason in *failure, which the
// caller shows.
QString MakeNumber(
    int kind, const QString &numberTemplate, qint32 categoryId, QString *failure = nullptr);

} // namespace Pub_Common
