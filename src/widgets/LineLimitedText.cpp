/*
 * Draws a text in at most a set number of lines, cutting the last one with an ellipsis when the
 * text does not fit, and reports the height those lines take. The text is turned into line
 * separators once, when set. lines() keeps what layoutLines() produced for the last width asked,
 * and forgetLines() drops it when the text or font changes. The size hints, isElided(), textRect()
 * and paintEvent() all read those same lines, so what is measured is what is drawn.
 */
#include "widgets/LineLimitedText.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

namespace {
// Lines of the text kept apart, as QTextLayout only breaks at line separators.
QString withLineSeparators(QString text)
{
    // "\r\n" goes first, so a CRLF ending becomes one separator and not a stray '\r' followed by a
    // separator.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    return text;
}

// What a laid-out line holds, with separators made spaces and its ends trimmed, such as the blank
// a wrapped line ends in.
QString asOneLine(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text.trimmed();
}
} // namespace

LineLimitedText::LineLimitedText(const QString &text, const QFont &font, const QColor &color, int maxLines,
                                 qreal lineSpacing, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_text(withLineSeparators(text)), m_color(color), m_maxLines(qMax(0, maxLines)),
      m_lineSpacing(lineSpacing), m_alignment(alignment)
{
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedText::setText(const QString &text)
{
    m_text = withLineSeparators(text);
    forgetLines();
    updateGeometry();
    update();
}

void LineLimitedText::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    update();
}

void LineLimitedText::setBlockCentred(bool centred)
{
    m_blockCentred = centred;
    update();
}

// Cached per width: a second call at the same width reuses m_lines and m_linesElided.
// forgetLines() sets the width to -1, so the next call lays the text out again.
QList<LineLimitedText::Line> LineLimitedText::lines(int width, bool *elided) const
{
    if (width != m_linesWidth) {
        m_lines = layoutLines(m_text, font(), width, m_maxLines, &m_linesElided);
        m_linesWidth = width;
    }
    if (elided)
        *elided = m_linesElided;
    return m_lines;
}

void LineLimitedText::forgetLines()
{
    m_linesWidth = -1;
    m_lines.clear();
}

QList<LineLimitedText::Line> LineLimitedText::layoutLines(const QString &text, const QFont &font, int width,
                                                          int maxLines, bool *elided)
{
    if (elided)
        *elided = false;
    QList<Line> out;
    // No text or no width gives no lines, and nothing counts as elided.
    if (text.isEmpty() || width <= 0)
        return out;
    const QFontMetricsF fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (maxLines > 0 && out.size() == maxLines - 1) {
            // The last line allowed: whatever is left, on one line, cut to fit.
            const QString rest = asOneLine(text.mid(line.textStart()));
            // more: something follows this line's own range; tooWide: the rest, joined on one
            // line, is wider than width.
            const bool more = !asOneLine(text.mid(line.textStart() + line.textLength())).isEmpty();
            const bool tooWide = fm.horizontalAdvance(rest) > width;
            const bool cut = more || tooWide;
            QString shown = rest;
            // A rest that fits but spans a line break shows only this line's part with an ellipsis
            // added, elided again if that now overflows.
            if (tooWide)
                shown = fm.elidedText(rest, Qt::ElideRight, width);
            else if (more) // what follows a line break is left out: say so
                shown =
                    fm.elidedText(asOneLine(text.mid(line.textStart(), line.textLength())) + QChar(0x2026),
                                  Qt::ElideRight, width);
            if (elided)
                *elided = cut;
            // The width is measured from the string actually shown and capped at the width
            // offered.
            out.append({shown, qMin<qreal>(width, fm.horizontalAdvance(shown))});
            break;
        }
        const QString shown = asOneLine(text.mid(line.textStart(), line.textLength()));
        // Capped, as a line's natural width can run past the width it was broken to (a word too
        // long to break).
        out.append({shown, qMin<qreal>(width, line.naturalTextWidth())});
    }
    layout.endLayout();
    return out;
}

QStringList LineLimitedText::shownLines(int width) const
{
    QStringList out;
    for (const Line &line : lines(width))
        out.append(line.text);
    return out;
}

bool LineLimitedText::isElided() const
{
    bool elided = false;
    lines(width(), &elided);
    return elided;
}

// For example, 3 lines of height 17.5 with spacing 4 give 52.5 + 8 = 60.5, rounded up to 61;
// spacing goes only between lines.
int LineLimitedText::heightOf(qsizetype lineCount, const QFont &font, qreal lineSpacing)
{
    if (lineCount == 0)
        return 0;
    const qreal lineHeight = QFontMetricsF(font).height();
    return qCeil(lineCount * lineHeight + (lineCount - 1) * lineSpacing);
}

int LineLimitedText::linesHeight(int width) const
{
    return heightOf(lines(width).size(), font(), m_lineSpacing);
}

// The same layout as the widget uses, but uncached and never less than one line's height, so a
// caller can size a widget before it exists.
int LineLimitedText::linesHeight(const QString &text, const QFont &font, int width, int maxLines,
                                 qreal lineSpacing)
{
    const int oneLine = qCeil(QFontMetricsF(font).height());
    const QString prepared = withLineSeparators(text);
    return qMax(oneLine, heightOf(layoutLines(prepared, font, width, qMax(0, maxLines), nullptr).size(), font,
                                  lineSpacing));
}

int LineLimitedText::heightForWidth(int width) const
{
    // An empty text keeps one line's height, as an empty text still takes a line.
    return qMax(linesHeight(width), qCeil(QFontMetricsF(font()).height()));
}

QSize LineLimitedText::sizeHint() const
{
    // As wide as the text on one line, measured by the same layout that draws it (with
    // hinting, a plain advance can come out narrower and wrap the last word); a layout
    // that offers less makes it wrap.
    constexpr int kWidest = 4000;
    qreal widest = 0;
    // With no line limit, every line of the text is laid out, and the widest one sets the width.
    for (const Line &line : layoutLines(m_text, font(), kWidest, 0, nullptr))
        widest = qMax(widest, line.width);
    const int w = qMin(qCeil(widest) + 1, kWidest);
    return {w, heightForWidth(qMax(1, w))};
}

// May shrink to no width: the lines then wrap or are elided, but one line's height stays.
QSize LineLimitedText::minimumSizeHint() const
{
    return {0, qCeil(QFontMetricsF(font()).height())};
}

// The block is as wide as its widest line and as high as linesHeight(). It sits at the top unless
// AlignVCenter or AlignBottom is set, and it goes left, right or centre after visualAlignment()
// mirrors the side for the layout direction.
QRectF LineLimitedText::textRect() const
{
    const QList<Line> shown = lines(width());
    qreal widest = 0;
    for (const Line &line : shown)
        widest = qMax(widest, line.width);
    const qreal h = linesHeight(width());
    qreal y = 0;
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - h) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - h;
    const Qt::Alignment side =
        QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    qreal x = 0;
    if (m_blockCentred || (side & Qt::AlignHCenter))
        x = (width() - widest) / 2;
    else if (side & Qt::AlignRight)
        x = width() - widest;
    return QRectF(x, y, widest, h);
}

void LineLimitedText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cached lines were broken with the old font's metrics.
    if (event->type() == QEvent::FontChange)
        forgetLines();
}

void LineLimitedText::paintEvent(QPaintEvent *)
{
    const QList<Line> shown = lines(width());
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    painter.setFont(font());
    const QRectF block = textRect();
    // When block-centred, the lines align within the block's own width; otherwise they align
    // across the whole widget width.
    const QRectF area = m_blockCentred ? block : QRectF(0, block.top(), width(), block.height());
    const Qt::Alignment side =
        QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    const qreal lineHeight = QFontMetricsF(font()).height();
    qreal y = area.top();
    for (const Line &line : shown) {
        const QRectF lineRect(area.left(), y, area.width(), lineHeight);
        // Each line runs in its own text's direction: in the widget's left-to-right one, a
        // Uyghur line's closing period or ellipsis would land at its right, on its first word.
        painter.setLayoutDirection(line.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // Already resolved to a side: absolute, so the painter does not mirror it again.
        painter.drawText(lineRect, int(side | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine),
                         line.text);
        // The same step heightOf() counts, so the lines fill exactly the height textRect() gave
        // them.
        y += lineHeight + m_lineSpacing;
    }
}
