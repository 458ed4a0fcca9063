#pragma once

#include "home/FeedContext.h"
#include "models/HomeModels.h"

class QWidget;

// Draws one feed row in the layout its ui_type names. Null for a row that takes no
// space (a banner row without tiles).
QWidget *rowView(const HomeItem &row, const FeedContext &context, QWidget *parent);
