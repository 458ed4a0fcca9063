#pragma once

#include "home/FeedContext.h"
#include "models/HomeModels.h"

class QWidget;

// Draws one feed row in the layout its ui_type names. Null for a row that takes no
// space (a banner row without tiles).
QWidget *rowView(const HomeItem &row, const FeedContext &context, QWidget *parent);

// The height a row is expected to take in a feed of this width before it is built: the
// feed builds rows only near the part in sight and places the others by this.
int rowHeightEstimate(const HomeItem &row, double width);

// Fits a built row to a new feed size in place, keeping its state (the banner in front,
// the mosaic's images). False when the row has no way to follow and is to be built anew.
bool resizeRow(QWidget *rowWidget, const HomeItem &row, const FeedContext &context);
