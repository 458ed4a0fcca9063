#include "detail/ParentBanner.h"

#include "app/Consts.h"
#include "detail/DetailPoster.h"
#include "detail/DetailSectionHeader.h"
#include "widgets/FittedImage.h"
#include "widgets/MovieCard.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QResizeEvent>

ParentBanner::ParentBanner(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_header = new DetailSectionHeader(QStringLiteral("توپلام"), this);
    m_button = new PlaintButton(nullptr, this);
    m_button->setAccessibleName(QStringLiteral("توپلام"));
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_hasItem)
            emit openParent(m_item.id);
    });
    // The banner is asked for at the window's width: ask again once the width has settled.
    followWindowSize(this, [this] { showBanner(); });
}

void ParentBanner::setItem(const ParentItem &item)
{
    m_item = item;
    m_hasItem = true;
    m_url.clear();
    showBanner();
}

void ParentBanner::showBanner()
{
    if (!m_hasItem)
        return;
    const QString url = MovieCard::posterUrl(m_item.banner, Consts::screenWidth);
    if (url == m_url && m_banner)
        return;
    m_url = url;
    const qreal aspect = m_banner ? m_banner->aspect() : kFirstAspect;
    m_banner = new FittedImage(url, aspect);
    m_banner->setCornerRadius(kCornerRadius);
    connect(m_banner, &FittedImage::aspectChanged, this, [this] {
        updateGeometry();
        placeChildren();
    });
    m_button->setLabel(m_banner); // the button owns the label and drops the old one
    updateGeometry();
    placeChildren();
}

int ParentBanner::heightForWidth(int width) const
{
    const int header = m_header->sizeHint().height();
    if (!m_banner)
        return header;
    return header + kSpacing + bannerHeight(width);
}

// Fitted to the width, but never more than a screen tall: a picture of extreme proportions
// would otherwise make a page, and a scaled copy of it, of a million pixels.
int ParentBanner::bannerHeight(int width) const
{
    return qMin(m_banner->heightForWidth(width), qMax(1, qRound(Consts::screenHeight)));
}

QSize ParentBanner::sizeHint() const
{
    const int w = qMax(width(), 1);
    return {m_header->sizeHint().width(), heightForWidth(w)};
}

void ParentBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ParentBanner::placeChildren()
{
    const int header = m_header->sizeHint().height();
    m_header->setGeometry(0, 0, width(), header);
    if (!m_banner) {
        m_button->hide();
        return;
    }
    m_button->setGeometry(0, header + kSpacing, width(), bannerHeight(width()));
    m_button->show();
}
