/*
 * Covers its parent's area with a half-transparent black fill and centres a fixed 500 by 600 white
 * panel on it. The panel holds a scroll area whose column stacks a Chinese title and notice, a
 * Uyghur title and notice, and a red confirm button that emits confirmed. Left presses that reach
 * the dialog itself are tracked, so that a left press followed by a left release emits dismissed.
 * Both notice texts come from static functions, so no dialog instance is needed to read them.
 */
#include "account/ZhuxiaoDialog.h"

#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/JustfyTextView.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Padding on all four sides of the scrolled column; it also sets the width the notices are
// measured at.
constexpr int kColumnPad = 16;
// The column's width inside the panel: the panel less the column's side spaces.
constexpr int kColumnW = ZhuxiaoDialog::kPanelW - 2 * kColumnPad;

// One notice, justified as the text view sets it: the text takes the clicks of nobody, so a click on it reaches the backdrop's
// handler and the wheel reaches the scroll area. The view has no scrolling of its own, so
// it is at least as tall as its text: a longer text than the height planned for would
// otherwise lose its last lines where nothing can scroll to them.
JustfyTextView *noticeText(const QString &text, int height, QWidget *parent)
{
    auto *view = new JustfyTextView(text, 20, Qt::black, parent);
    // Example: a planned 500 with a text that needs 620 at the 468 column width gives 620.
    view->setFixedHeight(qMax(height, view->heightForWidth(kColumnW)));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

ZhuxiaoDialog::ZhuxiaoDialog(QWidget *parent) : QWidget(parent)
{
    m_panel = new RoundedCorners(Qt::white, 16, 16, 16, 16, this);
    m_panel->setFixedSize(kPanelW, kPanelH);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kColumnPad, kColumnPad, kColumnPad, kColumnPad);
    column->setSpacing(8);
    // Black at 204 of 255 (80% opaque), used for both titles.
    const QColor ink(0, 0, 0, 204);
    QLabel *zhTitle = plainLabel(QStringLiteral("注销前必读"), systemFont(28), ink, content);
    column->addWidget(zhTitle, 0, Qt::AlignHCenter);
    column->addWidget(noticeText(chineseNotice(), 500, content));
    QLabel *ugTitle = plainLabel(QStringLiteral("چوقۇم تەپسىلىي ئوقۇڭ"), UgFont(28), ink, content);
    column->addWidget(ugTitle, 0, Qt::AlignHCenter);
    column->addWidget(noticeText(uyghurNotice(), 850, content));

    auto *face = new RoundedCorners(QColor(255, 0, 0, 204), 12, 12, 12, 12);
    auto *faceLayout = new QVBoxLayout(face);
    faceLayout->setContentsMargins(8, 20, 8, 20);
    QLabel *text = plainLabel(QStringLiteral("确定注销  راستىنلا ئۆچۈرىمەن"), UgFont(20), Qt::white, face);
    text->setAlignment(Qt::AlignCenter);
    faceLayout->addWidget(text);
    // PlaintButton is given the red face to show, and its accessible name is copied from the
    // face's label.
    m_confirm = new PlaintButton(face, content);
    m_confirm->setAccessibleName(text->text());
    // A click is passed on as the confirmed signal. The dialog does not hide itself here and
    // leaves that to whoever listens.
    connect(m_confirm, &QAbstractButton::clicked, this, &ZhuxiaoDialog::confirmed);
    column->addWidget(m_confirm);

    m_scroll = bareScrollArea(content, m_panel);
    panelLayout->addWidget(m_scroll);
}

void ZhuxiaoDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // At 128 of 255 alpha, the page beneath stays half visible.
    p.fillRect(rect(), QColor(0, 0, 0, 128));
}

void ZhuxiaoDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the panel centred on every resize: a 1280 by 720 dialog puts it at (390, 60).
    m_panel->move((width() - kPanelW) / 2, (height() - kPanelH) / 2);
}

void ZhuxiaoDialog::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the release, and any other button disarms it. The press is accepted,
    // so it stops here and is not passed to the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ZhuxiaoDialog::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Dismisses only on a left release that follows a left press here, so a press that began
    // elsewhere and ended here is ignored.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    emit dismissed();
}

// Static, so it needs no dialog; the constructor lays this text out through noticeText.
QString ZhuxiaoDialog::chineseNotice()
{
    return QStringLiteral(
        "您在申请注销TovrinTV账号之前，请务必认真阅读本须知。账号一经注销将无法恢复，"
        "请您在注销前自行备份账号中的相关信息和数据，并确认与本账号相关的所有服务均已妥善处理。"
        "注销完成后，您将无法再使用本账号，也无法找回账号中及与账号绑定的任何内容或信息，"
        "即使您使用相同的手机号码再次注册，也无法恢复。\n"
        "注销本账号后：\n"
        "（1）您将无法再登录、使用本账号；\n"
        "（2）您通过本账号使用的各项服务将无法继续使用，TovrinTV运营方亦无法为您恢复上述服务；\n"
        "（3）在本账号处于投诉、举报、有权机关调查或诉讼、仲裁等程序中时，"
        "TovrinTV运营方有权在未征得您同意的情况下终止注销。\n"
        "请注意，注销TovrinTV账号并不代表本账号注销前的账号行为和相关责任得到豁免或减轻。");
}

QString ZhuxiaoDialog::uyghurNotice()
{
    return QStringLiteral(
        "مۇھىم ئۇقتۇرۇش: TovrinTV ھېساباتىڭىزنى ئۆچۈرۈشنى ئىلتىماس قىلىشتىن بۇرۇن بۇ ئۇقتۇرۇشنى "
        "چوقۇم ئەستايىدىل ئوقۇپ چىقىڭ. ھېسابات بىر قېتىم ئۆچۈرۈلسە ئەسلىگە كەلتۈرگىلى بولمايدۇ. "
        "ئۆچۈرۈشتىن بۇرۇن ھېساباتتىكى مۇناسىۋەتلىك ئۇچۇر ۋە سانلىق مەلۇماتلارنى ئۆزىڭىز زاپاسلاڭ، "
        "ھەمدە بۇ ھېساباتقا مۇناسىۋەتلىك بارلىق مۇلازىمەتلەرنىڭ جايىدا بىر تەرەپ قىلىنغانلىقىنى جەزملەشتۈرۈڭ.\n"
        "ئۆچۈرۈش تاماملانغاندىن كېيىن، سىز بۇ ھېساباتنى قايتا ئىشلىتەلمەيسىز، ھېساباتتىكى ۋە ھېساباتقا "
        "باغلانغان ھېچقانداق مەزمۇن ياكى ئۇچۇرنى قايتۇرۇۋالالمايسىز. ئوخشاش يانفون نومۇرى بىلەن قايتا "
        "تىزىملاتسىڭىزمۇ ئەسلىگە كەلمەيدۇ. ھېساباتنىڭ شەخسىي ئۇچۇرلىرى ۋە تارىخىي خاتىرىلىرى "
        "(ئىسىم، باش سۈرەت، ئۇچۇرلار، كۆرۈش خاتىرىسى، ساقلانغان مەزمۇنلار قاتارلىقلار) ئەسلىگە "
        "كەلتۈرۈلمەيدۇ، ھېساباتتىكى ئالىي ئەزالىق ھوقۇقلىرى ئەمەلدىن قالدۇرۇلىدۇ.\n"
        "ھېساباتنى ئۆچۈرگەندىن كېيىن:\n"
        "(1) بۇ ھېسابات بىلەن قايتا كىرەلمەيسىز ۋە ئۇنى ئىشلىتەلمەيسىز؛\n"
        "(2) بۇ ھېسابات ئارقىلىق ئىشلەتكەن ھەر خىل مۇلازىمەتلەرنى داۋاملىق ئىشلىتەلمەيسىز، "
        "TovrinTV نى باشقۇرغۇچى تەرەپمۇ بۇ مۇلازىمەتلەرنى سىزگە ئەسلىگە كەلتۈرۈپ بېرەلمەيدۇ؛\n"
        "(3) ھېسابات ئەرز، پاش قىلىش، ھوقۇقلۇق ئورگانلارنىڭ تەكشۈرۈشى ياكى سوت، كېلىشىم قاتارلىق "
        "جەريانلاردا تۇرغان ۋاقىتتا، TovrinTV نى باشقۇرغۇچى تەرەپ سىزنىڭ قوشۇلۇشىڭىزنى ئالماي "
        "تۇرۇپ ئۆچۈرۈشنى توختىتىش ھوقۇقىغا ئىگە.\n"
        "ئۆچۈرۈشتىن بۇرۇن ھېساباتتىكى كىرىم ۋە پۇل مۇئامىلىلىرىنى تەكشۈرۈپ، ھېساباتتىكى "
        "مەبلەغلەرنى جايىدا بىر تەرەپ قىلىڭ. دىققەت قىلىڭ: TovrinTV ھېساباتىنى ئۆچۈرۈش، بۇ "
        "ھېساباتنىڭ ئۆچۈرۈلۈشتىن بۇرۇنقى ھەرىكەتلىرى ۋە مۇناسىۋەتلىك مەسئۇلىيەتلىرىنىڭ "
        "كەچۈرۈم قىلىنغانلىقى ياكى يېنىكلىتىلگەنلىكىدىن دېرەك بەرمەيدۇ.");
}
