#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

// A where-clause kept as state (list filters, report conditions): the text
// holds only "?" placeholders, the values travel beside it.
struct SqlFilter {
    QString clause;
    QVariantList binds;
    // The same rows in the form that statements reading all of them (counts,
    // sums) should use, where it differs: a text many rows hold finds a page
    // of the newest rows quickest by scanning, while the whole set is quicker
    // to gather through an index.
    std::shared_ptr<const SqlFilter> wholeSet {};

    bool isEmpty() const { return clause.trimmed().isEmpty(); }

    SqlFilter forWholeSet() const { return wholeSet ? *wholeSet : *this; }

    // Both conditions must hold; each side keeps its own parentheses so an
    // "or" inside one of them never reaches the other.
    SqlFilter operator&&(const SqlFilter &other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        SqlFilter both {u'(' + clause + u") and (" + other.clause + u')', binds + other.binds};
        if (wholeSet || other.wholeSet)
            both.wholeSet = std::make_shared<const SqlFilter>(forWholeSet() && other.forWholeSet());
        return both;
    }

    // " where (...)" or "" for an empty filter.
    QString whereClause() const { return isEmpty() ? QString() : u" where (" + clause + u')'; }
};
