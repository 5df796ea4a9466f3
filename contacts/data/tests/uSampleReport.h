#pragma once

#include <QString>

class QTextDocument;

// The text of the sample report's second cell.
inline const QString SampleReportValue = QString::fromUtf8("Job: Ünïcødé ₤");

// A short report as the export tests use it: a bold heading "Dr. John Smith
// (Acme)", then a table of one row with a 4 x 4 dark cyan picture ("photo")
// and SampleReportValue.
void FillSampleReport(QTextDocument& aDocument);
