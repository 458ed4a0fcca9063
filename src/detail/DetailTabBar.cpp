/*
 * Builds the detail page's header bar: the close button and a capsule strip of tab buttons,
 * centred between two stretches. setTabs replaces the strip's buttons from a list of Tab records;
 * each button emits tabClicked with its tab number, not its position. setSelected fills the chosen
 * tab's capsule blue and makes the others transparent. m_tabs and m_buttons are kept
 * index-aligned, and setSelected, tabButton and tabFace rely on that.
 */
#include "detail/DetailTabBar.h"

#include "widgets/CapsuleText.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>
#include <QPainter>


DetailTabBar::DetailTabBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::defaultSpacing);
    row->addStretch(1);

    m_close = DetailStyle::closeButton(this);
    connect(m_close, &QAbstractButton::clicked, this, &DetailTabBar::closeClicked);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    m_strip = DetailStyle::capsuleStrip(this);
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(2, 2, 2, 2);
    m_stripLayout->setSpacing(Metrics::defaultSpacing);
    row->addWidget(m_strip, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void DetailTabBar::setTabs(const QList<Tab> &tabs)
{
    for (PlaintButton *button : std::as_const(m_buttons)) {
        button->hide();
        // hide removes the old button from view at once, while deletion waits for the event loop.
        button->deleteLater(); // a tab's own click may be what rebuilt the strip
    }
    m_buttons.clear();
    m_tabs = tabs;
    for (const Tab &tab : tabs) {
        auto *face = new CapsuleText(tab.text, UgFont(22), QMargins(32, 10, 32, 10));
        auto *button = new PlaintButton(face, m_strip);
        button->setAccessibleName(tab.text);
        const int which = tab.tab;
        connect(button, &QAbstractButton::clicked, this, [this, which] { emit tabClicked(which); });
        m_stripLayout->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    // The remembered selection is applied to the new buttons; if that number is not among the new
    // tabs, no capsule is blue.
    setSelected(m_selected);
}

void DetailTabBar::setSelected(int tab)
{
    m_selected = tab;
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        // The cast relies on setTabs giving every button a CapsuleText face.
        auto *face = static_cast<CapsuleText *>(m_buttons.at(i)->label());
        face->setFill(m_tabs.at(i).tab == tab ? namedColor(QStringLiteral("blue")) : QColor(Qt::transparent));
    }
}

PlaintButton *DetailTabBar::tabButton(int tab) const
{
    // The search is by tab number, not position: with tabs [2, 1, 0], tab 0 is the button at index
    // 2.
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).tab == tab)
            return m_buttons.at(i);
    }
    return nullptr;
}

CapsuleText *DetailTabBar::tabFace(int tab) const
{
    PlaintButton *button = tabButton(tab);
    return button ? static_cast<CapsuleText *>(button->label()) : nullptr;
}
