#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label that shows its text as plain text (server text is never read as markup), in one
// colour, also inside a button.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
// The same set-up for a label of a class of its own.
void setUpPlainLabel(QLabel *label, const QString &text, const QFont &font, const QColor &color);
