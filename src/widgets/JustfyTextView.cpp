#include "widgets/JustfyTextView.h"

#include "widgets/Fonts.h"

#include <QTextDocument>
#include <QTextOption>
#include <QtMath>

JustfyTextView::JustfyTextView(const QString &text, qreal size, const QColor &textColor, QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setFont(UgFont(size)); // a missing family falls back to the platform's font
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, textColor);
    setPalette(pal);
    document()->setDocumentMargin(0);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignJustify);
    document()->setDefaultTextOption(option);
    setText(text);
}

void JustfyTextView::setText(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

int JustfyTextView::heightForWidth(int width) const
{
    QTextDocument *doc = document()->clone();
    doc->setTextWidth(width);
    const int h = qCeil(doc->size().height());
    delete doc;
    return h;
}

QSize JustfyTextView::sizeHint() const
{
    const int w = qMax(200, width());
    return {w, heightForWidth(w)};
}
