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
// The empty state of a list, centred: the "no_data" picture as a white silhouette at 0.8
// in a 180 x 180 frame, over text in the footer's font and colour.
QWidget *feedEmptyView(const QString &text, QWidget *parent);
// Whether a list's loading row is in sight once the layouts pending after a page arrived
// have placed it: right after a page the row still sits under the list's old, shorter
// height, where it would never come into view again.
bool loadingRowInSight(QWidget *row);
