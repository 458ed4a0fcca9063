#pragma once

#include "app/Binding.h"
#include "models/HomeModels.h"

#include <functional>

class QWidget;

// How a list page builds the detail page it lays over itself.
using DetailPageFactory = std::function<QWidget *(const PlayerData &data, Binding<bool> showDetail, QWidget *parent)>;

// Builds the detail page of data over host (a stand-in page without a factory), fills
// host with it above everything else there and slides it in from the bottom edge. The
// page closes itself through showDetail; the host then slides it out.
QWidget *layDetailPage(const DetailPageFactory &factory, const PlayerData &data, Binding<bool> showDetail,
                       QWidget *host);
