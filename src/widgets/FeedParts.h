#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

// Pieces every paged list shares.

// A scroll area that draws nothing of its own and shows no scroll bars; the page's
// colours show through it.
QScrollArea *bareScrollArea(QWidget *content, QWidget *parent);
// The loading and end texts under a paged list: white at 0.8, 10 of trailing padding.
QLabel *feedFooterText(const QString &text, QWidget *parent);
// The loading row under a paged list: that text and a spinner, centred, with no margins.
QWidget *feedLoadingRow(QWidget *parent);
// What a list shows when it is empty: the "no_data" picture in white at 0.8, 180 × 180,
// over text in the footer's font, both centred.
QWidget *feedEmptyView(const QString &text, QWidget *parent);
// Whether a list's loading row is in sight once the layouts still pending (a page just
// added to the list above it) have placed it.
bool loadingRowInSight(QWidget *row);
