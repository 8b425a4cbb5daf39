#pragma once

#include "platform/db/SqlFilter.h"

#include <QDate>
#include <QList>
#include <QString>

class VSFlexGrid;

// The fourteen report kinds, keyed as the statistics tree and the window's
// tag key them (compared exactly).
struct ReportKind {
    QString key;
    // The caption its openers give the window; the dashboard gives a few
    // kinds another one.
    QString caption;
    QString dashboardCaption;
    // Empty for the kinds that print under no title of their own.
    QString printTitle;
    // The one action button the window shows: 0 none, 1 approve a payment
    // line (sfksp), 2 approve a delivery (fhsp), 3 settle a payment line (jsje).
    int actionButton = 0;
};

const QList<ReportKind> &ReportKinds();
// The kind of a key, or null for a key that names none.
const ReportKind *FindReportKind(const QString &key);

// One report as its window shows it: the kind, the period of the two date
// pickers and the terms its opener added, so that a re-query with the dates
// unchanged builds what the opener built.
struct ReportRequest {
    QString kind;
    QDate from;
    QDate to;
    // Terms of the opener, added to the kind's own; empty from the tree.
    SqlFilter openerTerms;
    // False for an opener that lists its records whatever their date (the
    // dashboard's deliveries awaiting approval).
    bool applyPeriod = true;
};

// The where condition of a request: the kind's terms, the opener's terms,
// the period and the operator's row visibility, as one filter.
SqlFilter ReportCondition(const ReportRequest &request);

// Fills the grid with the report of the request, replacing everything it
// held. A failure throws and leaves the grid cleared to its header row.
void BuildReport(VSFlexGrid &grid, const ReportRequest &request);
