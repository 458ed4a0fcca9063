/*
 * Sets up QLabels to show plain text in one colour. The colour goes on the WindowText palette
 * role, and plainLabel is simply a new label passed through setUpPlainLabel.
 */
#include "widgets/PlainLabel.h"

#include <QLabel>

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    setUpPlainLabel(label, text, font, color);
    return label;
}

void setUpPlainLabel(QLabel *label, const QString &text, const QFont &font, const QColor &color)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Inside a button the inherited role would be the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    // The text is set last, after the plain format, so it is never interpreted as rich text.
    label->setText(text);
}
