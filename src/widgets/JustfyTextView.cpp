#include "widgets/JustfyTextView.h"

#include "widgets/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <cmath>

namespace {

// Runs of blanks between from and to: a run takes the extra word spacing once.
int blankRuns(const QString &text, int from, int to)
{
    int runs = 0;
    for (int i = from; i < to; ++i) {
        if (text.at(i).isSpace() && (i == from || !text.at(i - 1).isSpace()))
            ++runs;
    }
    return runs;
}

QList<int> lineStarts(const QTextBlock &block)
{
    QList<int> starts;
    const QTextLayout *layout = block.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i)
        starts.append(layout->lineAt(i).textStart());
    return starts;
}

void setWordSpacing(QTextDocument *doc, int from, int to, qreal spacing)
{
    QTextCursor cursor(doc);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWordSpacing(spacing);
    cursor.mergeCharFormat(format);
}

} // namespace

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
    // The word spacing set for justifying is not an edit to undo.
    document()->setUndoRedoEnabled(false);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignJustify);
    document()->setDefaultTextOption(option);
    setText(text);
}

void JustfyTextView::setText(const QString &text)
{
    if (toPlainText() == text)
        return;
    setPlainText(text);
    justify();
}

void JustfyTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event); // gives the text its new width
    if (document()->textWidth() != m_justifiedWidth)
        justify();
}

void JustfyTextView::justify()
{
    QTextDocument *doc = document();
    const qreal width = doc->textWidth();
    m_justifiedWidth = width;

    // From the plain text: right-to-left paragraphs against the right edge, no spacing added.
    QList<QTextBlock> rightToLeft;
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isRightToLeft())
            continue;
        rightToLeft.append(block);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        QTextCursor(block).mergeBlockFormat(format);
        setWordSpacing(doc, block.position(), block.position() + block.length() - 1, 0);
    }
    edit.endEditBlock();
    if (width <= 0 || rightToLeft.isEmpty())
        return;
    doc->documentLayout()->documentSize(); // lays the whole text out

    for (const QTextBlock &block : rightToLeft) {
        const QList<int> starts = lineStarts(block);
        // Qt measures a line laid out afresh up to a pixel wider than the line it came from;
        // the spacing stays a little short of that, or the line's last word would wrap.
        for (const qreal margin : {2.0, 6.0}) {
            const QString text = block.text();
            const QTextLayout *layout = block.layout();
            QTextCursor spread(doc);
            spread.beginEditBlock();
            // Every line but the paragraph's last, which stays as it is.
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = line.textStart();
                int to = from + line.textLength();
                while (to > from && text.at(to - 1).isSpace())
                    --to; // the blanks the line ends in hang past its edge
                const int runs = blankRuns(text, from, to);
                const qreal spare = width - line.naturalTextWidth() - margin;
                if (runs == 0 || spare <= 0)
                    continue;
                // In steps Qt keeps exactly (1/64 px), rounded down.
                const qreal spacing = std::floor(spare / runs * 64) / 64;
                setWordSpacing(doc, block.position() + from, block.position() + to, spacing);
            }
            spread.endEditBlock();
            doc->documentLayout()->documentSize();
            if (lineStarts(block) == starts)
                break;
            // A line broke elsewhere: this paragraph starts again from its plain lines.
            setWordSpacing(doc, block.position(), block.position() + block.length() - 1, 0);
            doc->documentLayout()->documentSize();
        }
    }
}

int JustfyTextView::heightForWidth(int width) const
{
    // The word spacing only fills lines at the width it was worked out for; the plain text
    // breaks into the same lines at any width.
    QTextDocument *doc = document()->clone();
    setWordSpacing(doc, 0, doc->characterCount() - 1, 0);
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
