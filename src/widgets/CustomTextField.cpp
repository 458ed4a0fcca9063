/*
 * Wraps a frameless QLineEdit over a muted placeholder label and keeps the edit, the bound text
 * and the placeholder in step. Every change of the edit's text, whether typed, pasted or set by
 * refresh, passes through onTextChanged. It filters the text with digitsOnly, puts the result back
 * into the edit without re-signalling, writes it to the binding when it differs, and shows the
 * placeholder only while it is empty. Focus changes reach the caller through an event filter on
 * the edit, and Return reaches commit.
 */
#include "widgets/CustomTextField.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/TextDirection.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Clears the backgrounds so the page shows through, and sets the text and selection colours. The
// edit's transparent Base is also what lets the placeholder label beneath it show.
void makeDark(QWidget *w, const QColor &text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::PlaceholderText, namedColor(QStringLiteral("SecondText")));
    pal.setColor(QPalette::Highlight, namedColor(QStringLiteral("blue")));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    w->setPalette(pal);
}
} // namespace

CustomTextField::CustomTextField(const QString &placeholder, std::function<void(bool)> editingChanged,
                                 std::function<void()> commit, Binding<QString> text, int limit,
                                 bool isPassword, QWidget *parent)
    : QWidget(parent), m_editingChanged(std::move(editingChanged)), m_commit(std::move(commit)),
      m_text(std::move(text)), m_limit(limit), m_isPassword(isPassword)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_placeholder = new QLabel(placeholder, this);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(UgFont(28));
    makeDark(m_placeholder, namedColor(QStringLiteral("SecondText")));
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Created after the label, so it stacks above it. Both get the full rect in resizeEvent.
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(systemFont(32, QFont::DemiBold));
    makeDark(m_edit, Qt::white);
    alignToTrailingEdge();
    // Asks the input method for a digit keyboard without suggestions. For a password field it also
    // hides the text and keeps it out of the input method's stored data.
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText |
                                (isPassword ? Qt::ImhHiddenText | Qt::ImhSensitiveData : Qt::ImhNone));
    if (isPassword)
        m_edit->setEchoMode(QLineEdit::Password);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &CustomTextField::onTextChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_commit)
            m_commit();
    });
    // Shows the bound text at once, filtered, so a bound value with non-digits or over the limit
    // is cut and written back.
    refresh();
}

QString CustomTextField::digitsOnly(const QString &text, int limit)
{
    QString out;
    // A negative limit acts as 0 and gives an empty result. Example: "12a34" with limit 3 keeps 1,
    // 2, 3 and stops, giving "123".
    const int cap = qMax(0, limit);
    for (const QChar c : text) {
        if (out.size() >= cap)
            break;
        if (isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

bool CustomTextField::isPlaceholderShown() const
{
    // Asks about the label's own visibility relative to this field, so the answer holds even while
    // the field itself is hidden.
    return m_placeholder->isVisibleTo(this);
}

void CustomTextField::refresh()
{
    const QString bound = m_text.get();
    if (m_edit->text() != bound)
        m_edit->setText(bound); // the filter runs on the change, as for typing
    else
        onTextChanged(bound);
}

void CustomTextField::onTextChanged(const QString &raw)
{
    const QString clean = digitsOnly(raw, m_limit);
    if (clean != raw) {
        // Keep the caret after the same digits it followed.
        const int cursor = int(digitsOnly(raw.left(m_edit->cursorPosition()), m_limit).size());
        // Without the blocker, setText would emit textChanged and re-enter this method. Example:
        // raw "1a23" with the caret at 3 counts the digits of "1a2", so the caret lands at 2,
        // still after the "2" in "123".
        const QSignalBlocker block(m_edit);
        m_edit->setText(clean);
        m_edit->setCursorPosition(qMin(cursor, int(clean.size())));
    }
    // Writes only a real change, so a refresh whose text passes the filter unchanged writes
    // nothing back.
    if (m_text.get() != clean)
        m_text.set(clean);
    m_placeholder->setVisible(clean.isEmpty());
}

QSize CustomTextField::sizeHint() const
{
    // The two children share one rect, so each side is the larger of theirs.
    const int h = qMax(m_edit->sizeHint().height(), m_placeholder->sizeHint().height());
    return {qMax(m_edit->sizeHint().width(), m_placeholder->sizeHint().width()), h};
}

bool CustomTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The plain field reports the start and end of editing; the secure one only commits.
    if (watched == m_edit && !m_isPassword && m_editingChanged) {
        if (event->type() == QEvent::FocusIn)
            m_editingChanged(true);
        else if (event->type() == QEvent::FocusOut)
            m_editingChanged(false);
    }
    // Never consumes the event, so the edit still gets its focus events.
    return QWidget::eventFilter(watched, event);
}

void CustomTextField::alignToTrailingEdge()
{
    // Digits read left to right and the placeholder right to left, and each would align
    // by its own direction; both stand at the field's trailing edge, which the page decides.
    const Qt::Alignment side = TextDirection::bySide(layoutDirection(), Qt::AlignTrailing | Qt::AlignVCenter);
    m_edit->setAlignment(side);
    m_placeholder->setAlignment(side);
}

void CustomTextField::changeEvent(QEvent *event)
{
    // The trailing edge flips with the direction, so the alignment is recomputed.
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToTrailingEdge();
    QWidget::changeEvent(event);
}

void CustomTextField::resizeEvent(QResizeEvent *event)
{
    m_placeholder->setGeometry(rect());
    m_edit->setGeometry(rect());
    QWidget::resizeEvent(event);
}
