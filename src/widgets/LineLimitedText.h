#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// Plain text that wraps onto lines with extra space between them, cut after a number of
// lines with an ellipsis on the last one. Server text is never read as markup.
class LineLimitedText : public QWidget
{
    Q_OBJECT
public:
    // maxLines 0: no limit. alignment: the lines' horizontal side (leading, trailing or
    // centre, following the layout direction) and where the block sits vertically.
    LineLimitedText(const QString &text, const QFont &font, const QColor &color, int maxLines,
                    qreal lineSpacing, Qt::Alignment alignment, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setTextFont(const QFont &font);
    int maxLines() const { return m_maxLines; }
    qreal lineSpacing() const { return m_lineSpacing; }
    // Centre the block of lines (as wide as its longest line) and align the lines inside it.
    void setBlockCentred(bool centred);

    // The lines as drawn at width (the last one elided when the text goes on).
    QStringList shownLines(int width) const;
    QStringList shownLines() const { return shownLines(width()); }
    bool isElided() const;
    // The height of the lines at a width.
    int linesHeight(int width) const;
    // The same height without a widget (measuring many texts).
    static int linesHeight(const QString &text, const QFont &font, int width, int maxLines,
                           qreal lineSpacing);
    // Where the block of lines is drawn in the widget.
    QRectF textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Line
    {
        QString text;
        qreal width = 0;
    };
    // Laid out once per width: a paint and the layout's height questions ask for the same
    // lines many times over.
    QList<Line> lines(int width, bool *elided = nullptr) const;
    void forgetLines();
    static QList<Line> layoutLines(const QString &text, const QFont &font, int width, int maxLines,
                                   bool *elided);
    static int heightOf(qsizetype lineCount, const QFont &font, qreal lineSpacing);

    QString m_text;
    QColor m_color;
    int m_maxLines;
    qreal m_lineSpacing;
    Qt::Alignment m_alignment;
    bool m_blockCentred = false;
    mutable int m_linesWidth = -1;
    mutable QList<Line> m_lines;
    mutable bool m_linesElided = false;
};
