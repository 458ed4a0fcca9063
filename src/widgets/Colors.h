#pragma once

#include <QColor>
#include <QString>

// The app's named colours ("Bg2", "blue", "SecondText", ...).
QColor namedColor(const QString &name);
