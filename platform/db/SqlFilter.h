#pragma once

#include <QString>
#include <QVariantList>

// A where-clause kept as state (list filters, report conditions): the text
// holds only "?" placeholders, the values travel beside it.
struct SqlFilter {
    QString clause;
    QVariantList binds;

    bool isEmpty() const { return clause.trimmed().isEmpty(); }

    // Both conditions must hold; each side keeps its own parentheses so an
    // "or" inside one of them never reaches the other.
    SqlFilter operator&&(const SqlFilter &other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        return {u'(' + clause + u") and (" + other.clause + u')', binds + other.binds};
    }

    // " where (...)" or "" for an empty filter.
    QString whereClause() const { return isEmpty() ? QString() : u" where (" + clause + u')'; }
};
