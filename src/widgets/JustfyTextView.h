#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

// A long block of text set fully justified (the account-deletion notice). Read-only:
// the text is the app's to show, not the user's to edit.
//
// Right-to-left paragraphs are justified here rather than by Qt: Qt ends each of their
// full lines a blank short of the right edge, and gives all the spare width of a line to
// the blanks after Latin words ("TovrinTV") when there are any. Each full line of such a
// paragraph is set against the right edge and its spare width spread evenly over all
// its blanks, as extra word spacing; the line breaks stay where the plain text puts them.
// Left-to-right paragraphs keep Qt's justification.
class JustfyTextView : public QTextEdit
{
    Q_OBJECT
public:
    JustfyTextView(const QString &text, qreal size, const QColor &textColor, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void justify();

    qreal m_justifiedWidth = -1; // the text width the word spacing was worked out for
};
