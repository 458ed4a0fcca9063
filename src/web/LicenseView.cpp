/*
 * Builds the agreements sheet: a column of tab buttons beside a white area that holds a close bar
 * and a web view. A tab click goes to selectAgreement, which stores the index, recolours the tabs
 * through updateTabs and hands the matching address to loadSelected. The web view runs an
 * AgreementsPage in a profile owned by this widget, and the destructor removes the view before
 * that profile goes.
 */
#include "web/LicenseView.h"

#include "app/ServiceSettings.h"
#include "web/CustomWebView.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/NavBar.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/TextDirection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
constexpr int kTabPadding = 16;

// Paints its whole rectangle in one colour (the tab column, the white area).
class Fill : public QWidget
{
public:
    Fill(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color) {}
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// The sheet has no address bar, so a page of another site would pass for an agreement:
// every navigation (a link, a redirect, a form, a script) stays on the agreements host or
// does not happen. A link to a new window opens none (the page makes no windows).
class AgreementsPage : public QWebEnginePage
{
public:
    AgreementsPage(const QUrl &host, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent), m_host(host)
    {
    }

protected:
    // Each navigation, whatever its type or frame, goes ahead only when it stays on the agreements
    // host's origin.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return CustomWebView::sameOrigin(url, m_host);
    }

private:
    QUrl m_host;
};
} // namespace

const QStringList &LicenseView::tabTitles()
{
    // Built once and shared; its size sets how many tabs the constructor makes and which indices
    // selectAgreement accepts.
    static const QStringList titles{QStringLiteral("ئابونتلار كېلىشىمى"), QStringLiteral("مەخپىيەتلىك كېلىشىمى"),
                                    QStringLiteral("پۇل تۆلەش كېلىشىمى")};
    return titles;
}

LicenseView::LicenseView(Binding<bool> show, int index, const QStringList &urls, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_index(index), m_urls(urls)
{
    // paintEvent fills every pixel with Bg2, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new Fill(namedColor(QStringLiteral("bgAlpha")), this);
    m_column->setMaximumWidth(kColumnMaxWidth);
    m_column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *tabs = new QVBoxLayout(m_column);
    tabs->setContentsMargins(0, 16, 0, 0);
    tabs->setSpacing(26);
    tabs->addSpacing(80);
    for (int i = 0; i < tabTitles().size(); ++i) {
        auto *fill = new Fill(Qt::transparent, nullptr);
        auto *fillLayout = new QVBoxLayout(fill);
        fillLayout->setContentsMargins(kTabPadding, kTabPadding, kTabPadding, kTabPadding);
        QLabel *text = plainLabel(tabTitles().at(i), UgFont(22), Qt::white, fill);
        text->setAlignment(TextDirection::bySide(layoutDirection(), Qt::AlignTrailing | Qt::AlignVCenter));
        fillLayout->addWidget(text);
        auto *button = new PlaintButton(fill, m_column);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Each lambda keeps its own i, so a button always selects its own tab.
        connect(button, &QAbstractButton::clicked, this, [this, i] { selectAgreement(i); });
        tabs->addWidget(button);
        m_tabs.append(button);
        m_tabLabels.append(text);
    }
    tabs->addStretch(1);
    row->addWidget(m_column);

    m_white = new Fill(Qt::white, this);
    auto *whiteLayout = new QVBoxLayout(m_white);
    whiteLayout->setContentsMargins(0, 0, 0, 0);
    whiteLayout->setSpacing(0);
    m_nav = new NavBar(QString(), m_show, 0, true, m_white);
    whiteLayout->addWidget(m_nav);
    // A profile of its own without storage: the agreement pages leave no cookies or cache.
    m_web = new QWebEngineView(m_white);
    // Parented to this widget, so QObject's child cleanup deletes it only after the destructor's
    // body has removed the view.
    m_profile = new QWebEngineProfile(this);
    m_web->setPage(new AgreementsPage(QUrl(ServiceSettings::current().agreementsBase), m_profile, m_web));
    whiteLayout->addWidget(m_web, 1);
    row->addWidget(m_white, 1);

    // The starting index is not checked: one outside the tabs marks none, and loadSelected loads
    // nothing for it.
    updateTabs();
    loadSelected();
}

LicenseView::~LicenseView()
{
    // The page must go before the profile it was made in.
    delete m_web;
    m_web = nullptr;
}

void LicenseView::selectAgreement(int index)
{
    // Out-of-range indices and the current tab are ignored, so clicking the open tab does not
    // reload its page.
    if (index < 0 || index >= tabTitles().size() || index == m_index)
        return;
    m_index = index;
    updateTabs();
    loadSelected();
}

void LicenseView::updateTabs()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool selected = i == m_index;
        // The cast relies on each button's label being the Fill built for it in the constructor.
        // The selected tab gets a white fill and black text at alpha 204 (0.8 × 255); the others
        // get a transparent fill and white text.
        static_cast<Fill *>(m_tabs.at(i)->label())->setColor(selected ? QColor(Qt::white) : QColor(Qt::transparent));
        QPalette pal = m_tabLabels.at(i)->palette();
        pal.setColor(QPalette::WindowText, selected ? QColor(0, 0, 0, qRound(0.8 * 255)) : QColor(Qt::white));
        m_tabLabels.at(i)->setPalette(pal);
    }
}

void LicenseView::loadSelected()
{
    // An index with no address, such as 3 when three are given, leaves the current page as it is.
    if (m_index < 0 || m_index >= m_urls.size())
        return;
    const QUrl url(m_urls.at(m_index));
    // Only an http or https address reaches the view; anything else, such as a file path or an
    // invalid string, loads nothing.
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        m_web->setUrl(url);
}

void LicenseView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), namedColor(QStringLiteral("Bg2")));
}
