/*
 * Wraps a QLineEdit and an optional placeholder widget that fill the same rectangle, and keeps the
 * text and the focus in step with two Bindings both ways. Typing writes the text binding through
 * textChanged; refresh() pulls a changed binding back into the edit. An event filter on the edit
 * turns focus changes into writes to the focused binding and calls to editingChanged. Each of
 * these paths ends in the rule that the placeholder shows only while the edit is empty and
 * unfocused.
 */
#include "widgets/MyTextField.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

MyTextField::MyTextField(QWidget *placeholder, std::function<void(bool)> editingChanged,
                         std::function<void()> commit, Binding<QString> text, Binding<bool> focused,
                         QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_editingChanged(std::move(editingChanged)),
      m_commit(std::move(commit)), m_text(std::move(text)), m_focused(std::move(focused))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    if (m_placeholder) {
        // Made a child before the edit is created, so the edit stacks above it; resizeEvent gives
        // both the whole rectangle.
        m_placeholder->setParent(this);
        m_placeholder->setFont(UgFont(32));
        QPalette pal = m_placeholder->palette();
        pal.setColor(QPalette::WindowText, namedColor(QStringLiteral("SecondText")));
        m_placeholder->setPalette(pal);
        if (auto *label = qobject_cast<QLabel *>(m_placeholder))
            label->setAlignment(Qt::AlignCenter);
        // A click on the placeholder is a click into the field.
        m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Created after the placeholder, so it sits on top; the transparent Base colour below lets the
    // placeholder show through.
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(UgElipbeFont(28));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setTextMargins(16, 18, 16, 18);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, namedColor(QStringLiteral("blue")));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_edit->setPalette(pal);
    // Set before textChanged is connected, so the first text is not written back into the binding.
    m_edit->setText(m_text.get());
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &value) {
        // Writes only on a real change, so text that refresh() has just copied from the binding is
        // not set on it again.
        if (m_text.get() != value)
            m_text.set(value);
        updatePlaceholder();
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_commit)
            m_commit();
    });
    updatePlaceholder();
}

bool MyTextField::isPlaceholderShown() const
{
    // Visibility relative to the field itself, so the answer holds even while the field is hidden.
    return m_placeholder && m_placeholder->isVisibleTo(this);
}

void MyTextField::setFocusState(bool focused)
{
    if (focused)
        m_edit->setFocus(Qt::OtherFocusReason);
    else
        m_edit->clearFocus();
}

void MyTextField::refresh()
{
    const QString bound = m_text.get();
    // setText is skipped when nothing changed, because it would move the cursor to the end and
    // emit textChanged again.
    if (m_edit->text() != bound)
        m_edit->setText(bound);
    updatePlaceholder();
}

void MyTextField::updatePlaceholder()
{
    if (m_placeholder)
        m_placeholder->setVisible(!m_edit->hasFocus() && m_edit->text().isEmpty());
}

QSize MyTextField::sizeHint() const
{
    const QSize edit = m_edit->sizeHint();
    const QSize holder = m_placeholder ? m_placeholder->sizeHint() : QSize();
    // Both children fill the same rectangle, so the field needs the larger size in each direction.
    return {qMax(edit.width(), holder.width()), qMax(edit.height(), holder.height())};
}

bool MyTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        updatePlaceholder();
        // The focus change is already under way, so hasFocus may lag: go by the event.
        if (m_placeholder)
            m_placeholder->setVisible(!in && m_edit->text().isEmpty());
        // The binding is written only when it differs, so an owner that answers by calling
        // setFocusState meets no repeat write.
        if (m_focused.get() != in)
            m_focused.set(in);
        if (m_editingChanged)
            m_editingChanged(in);
    }
    // The event is passed on rather than consumed, so the edit still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void MyTextField::resizeEvent(QResizeEvent *event)
{
    // The placeholder and the edit are stacked, not laid out: both take the full rectangle.
    if (m_placeholder)
        m_placeholder->setGeometry(rect());
    m_edit->setGeometry(rect());
    QWidget::resizeEvent(event);
}
