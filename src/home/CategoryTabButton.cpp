/*
 * Draws one category tab as a button: a capsule fills the widget except for a trailing gap and is
 * filled blue while the tab is selected. The capsule holds either the tab's caption or an image
 * fetched from the API host. sizeHint sizes the button from the image frame or from the caption's
 * font metrics, and resizeEvent centres the image in the capsule.
 */
#include "home/CategoryTabButton.h"

#include "app/ServiceSettings.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/OutlineCapsuleModifier.h"
#include "widgets/SizeRule.h"
#include "widgets/TextDirection.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
// Space around the caption inside the capsule, and after the capsule.
constexpr qreal kTrailingGap = 16;

qreal captionFontSize()
{
    return sizeRule(22);
}
} // namespace

CategoryTabButton::CategoryTabButton(const TabItem &tab, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_tab(tab), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tab.text);
    // A tab with an image never gets the caption font, and paintEvent then draws no text.
    if (!tab.img.isEmpty()) {
        // Tab images live on the API host as they are: no media-path rule, no size query.
        const QString url = ServiceSettings::current().apiBase + QLatin1Char('/') + tab.img;
        const qreal w = sizeRule(70);
        m_image = new MyImageView(url, QSizeF(w, w * 0.4), ContentMode::Fit, true, this);
        // Mouse events pass through the image to the button underneath, so clicks on the picture
        // still reach the tab.
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setFont(UgElipbeFont(captionFontSize()));
    }
}

QSize CategoryTabButton::sizeHint() const
{
    if (m_image) {
        const QSizeF image = m_image->frameSize();
        // The image width gets padding on both sides plus the trailing gap; the extra 3 in height
        // leaves room for the image's 3-pixel drop in resizeEvent.
        return QSizeF(image.width() + 2 * sizeRule(14) + kTrailingGap, image.height() + 2 * sizeRule(12) + 3)
            .toSize();
    }
    const QFontMetricsF fm(font());
    const qreal horizontal = 6 + sizeRule(20);
    // For example, a caption 100 wide with horizontal padding of 26 gives 100 + 52 + 16 = 168
    // wide.
    return QSizeF(fm.horizontalAdvance(m_tab.text) + 2 * horizontal + kTrailingGap, fm.height() + 2 * 4 + 5)
        .toSize();
}

QRectF CategoryTabButton::capsuleRect() const
{
    // The trailing gap lies outside the capsule; in right-to-left it is on the left.
    QRectF r = QRectF(rect()).adjusted(0, 0, -kTrailingGap, 0);
    // A button 168 wide has its capsule at 0–152 left to right, and at 16–168 in right-to-left.
    if (layoutDirection() == Qt::RightToLeft)
        r.translate(kTrailingGap, 0);
    return r;
}

void CategoryTabButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_image) {
        const QRectF capsule = capsuleRect();
        const QSizeF image = m_image->frameSize();
        m_image->setGeometry(QRectF(capsule.center().x() - image.width() / 2,
                                    capsule.center().y() - image.height() / 2 + 3, image.width(),
                                    image.height())
                                 .toRect());
    }
}

void CategoryTabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    if (m_selected) {
        p.fillPath(OutlineCapsuleModifier::capsule(capsule), namedColor(QStringLiteral("blue")));
    }
    if (!m_image) {
        p.setPen(Qt::white);
        p.setFont(font());
        // The caption is centred in the capsule with its top edge moved 5 pixels down.
        p.drawText(capsule.adjusted(0, 5, 0, 0), Qt::AlignCenter | TextDirection::flag(m_tab.text),
                   m_tab.text);
    }
}
