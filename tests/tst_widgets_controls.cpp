// Nav bar, toast timings, the text fields' filters and placeholders, the justified text
// and the seek slider's drag maths.
#include "account/ZhuxiaoDialog.h"
#include "support/TestSupport.h"
#include "widgets/CustomTextField.h"
#include "widgets/JustfyTextView.h"
#include "widgets/MyTextField.h"
#include "widgets/NavBar.h"
#include "widgets/PlaintButton.h"
#include "widgets/SeekSlider.h"
#include "widgets/SymbolView.h"
#include "widgets/TWToastView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {
// Delayed steps held until the test lets them run.
struct FakeClock
{
    // One pending delayed call: the delay the toast asked for, its context object and the callback
    // to run.
    struct Step
    {
        int delayMs;
        // QPointer turns null once the context object is destroyed, which is how runNext() tells a
        // dead toast from a live one.
        QPointer<QObject> context;
        std::function<void()> run;
    };
    // Pending steps in the order they were scheduled; the tests read the count and the first delay
    // directly.
    QList<Step> steps;

    // Routes every toast delay into this list instead of a real timer; cleanup() puts the default
    // back with nullptr. The lambda captures this, so the clock must outlive any toast that
    // schedules, which is why each test declares the clock before the toast's owner.
    void install()
    {
        TWToastView::setScheduler([this](int delayMs, QObject *context, std::function<void()> run) {
            steps.append({delayMs, context, std::move(run)});
        });
    }
    // Runs the oldest pending step (as a timer would, only while its context lives).
    int runNext()
    {
        // Needs at least one pending step; the tests call it only after checking the count.
        const Step step = steps.takeFirst();
        // Like a timer with a context object, a step whose context has been destroyed is dropped
        // without running, but its delay is still returned so the test can tell which step was
        // consumed.
        if (step.context)
            step.run();
        return step.delayMs;
    }
};
} // namespace

// QTest runs each private slot as a test, with init() before and cleanup() after every one, and a
// slot ending in _data supplies the rows for the slot of the same name.
class TestWidgetsControls : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestSupport::resetAppState(); }
    // Clearing the scheduler here keeps later tests from calling into a FakeClock that has already
    // gone out of scope.
    void cleanup() { TWToastView::setScheduler(nullptr); }

    // --- NavBar

    void navBarWithoutTitleShowsOnlyTheButton()
    {
        bool show = true;
        // The bar writes to show through the binding, so the test reads the flag directly to see
        // what the close button did.
        NavBar bar(QString(), Binding<bool>::to(show));
        // An empty title means no title label at all, so the accessor returns null rather than an
        // empty label.
        QVERIFY(!bar.titleLabel());
        QCOMPARE(bar.closeSymbol()->symbol(), QStringLiteral("xmark"));
        // 0.3 × 255 is 76.5, which qRound takes to 77, the disc alpha on a dark page.
        QCOMPARE(bar.closeSymbol()->circleFill().alpha(), qRound(0.3 * 255));
    }

    void navBarTitleAtTheTrailingEndAndCloseClearsTheFlag_data()
    {
        QTest::addColumn<bool>("isLight");
        QTest::addColumn<int>("discAlpha");
        QTest::newRow("dark page") << false << qRound(0.3 * 255);
        // 0.8 × 255 is 204, the stronger disc used on a light page.
        QTest::newRow("light page") << true << qRound(0.8 * 255);
    }
    void navBarTitleAtTheTrailingEndAndCloseClearsTheFlag()
    {
        QFETCH(bool, isLight);
        QFETCH(int, discAlpha);
        bool show = true;
        NavBar bar(QStringLiteral("كىرىمەن"), Binding<bool>::to(show), 0, isLight);
        // The width of 800 gives the title and button room to separate, while the height is left
        // to the bar's own size hint.
        bar.resize(800, bar.sizeHint().height());
        bar.show();
        // Geometry is read only after the window is exposed, so the layout has placed the
        // children.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(bar.titleLabel());
        // Plain text keeps a title from ever being read as rich-text markup.
        QCOMPARE(bar.titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(bar.closeSymbol()->circleFill().alpha(), discAlpha);
        // Left to right: the button leads (left), the title trails (right).
        QVERIFY(bar.closeButton()->geometry().right() < bar.titleLabel()->geometry().left());
        QVERIFY(bar.titleLabel()->alignment() & Qt::AlignTrailing);
        // The close button keeps a fixed top offset of 16 inside the bar.
        QCOMPARE(bar.closeButton()->geometry().top(), 16);
        QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
        QCOMPARE(show, false);
    }

    // --- TWToastView

    void toastTimeline()
    {
        FakeClock clock;
        // Installed before the toast is built, so the first step it schedules is captured.
        clock.install();
        QWidget owner;
        owner.resize(600, 400);
        bool isShow = true;
        // The 3 is the shown duration in seconds: it appears below as a 3000 ms step. The owner
        // takes the toast as a child and deletes it.
        auto *toast = new TWToastView(Binding<bool>::to(isShow), QStringLiteral("خاتا"), 3, &owner);
        // The toast covers its whole owner and lets mouse events fall through to whatever lies
        // under it.
        QCOMPARE(toast->geometry(), owner.rect());
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(clock.steps.isEmpty()); // nothing runs before the toast appears
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(toast->isShowAnimation());
        // Showing the owner schedules exactly one step, the 3 s display time.
        QCOMPARE(clock.steps.size(), 1);
        QCOMPARE(clock.steps.first().delayMs, 3000);
        // Only the scheduled delays are faked; the fade-in runs on real time, so QTRY polls until
        // it reaches 1.0.
        QTRY_COMPARE(toast->fadeIn(), 1.0); // the 0.8 s fade-in

        // Running the display step hides the toast at once and schedules a second, removal step,
        // yet leaves the owner's flag set.
        QCOMPARE(clock.runNext(), 3000);
        QVERIFY(!toast->isShowAnimation()); // gone at once, not faded out
        QCOMPARE(isShow, true);
        QCOMPARE(clock.steps.size(), 1);
        // Only the removal step, after kRemoveDelayMs, writes false through the binding.
        QCOMPARE(clock.runNext(), TWToastView::kRemoveDelayMs);
        QCOMPARE(isShow, false); // the owner removes it now
    }

    void toastRemovedEarlyRunsNothingLater()
    {
        FakeClock clock;
        clock.install();
        QWidget owner;
        owner.resize(600, 400);
        bool isShow = true;
        auto *toast = new TWToastView(Binding<bool>::to(isShow), QStringLiteral("خاتا"), 3, &owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        isShow = false;
        // Deleting the toast nulls the QPointer held in its pending step.
        delete toast; // the owner clears its flag and drops the toast at once
        // The owner shows a new toast; the old one's timers must not touch it.
        isShow = true;
        // The new toast is bound to the same flag, so any late write from the old toast would show
        // up in isShow.
        auto *next = new TWToastView(Binding<bool>::to(isShow), QStringLiteral("يېڭى"), 3, &owner);
        next->show();
        // One step from each toast: the deleted toast's 3 s step still sits first in the queue.
        QCOMPARE(clock.steps.size(), 2);
        clock.runNext(); // the first toast's 3 s: its view is gone, nothing happens
        QVERIFY(next->isShowAnimation());
        QCOMPARE(isShow, true);
        // Only the new toast's own display step is left.
        QCOMPARE(clock.steps.size(), 1);
    }

    void toastSitsNearTheBottomAndFitsItsText()
    {
        QWidget owner;
        owner.resize(600, 400);
        bool isShow = true;
        // The capsule geometry can be read without showing the toast.
        TWToastView toast(Binding<bool>::to(isShow), QStringLiteral("ئ"), 3, &owner);
        const QRectF capsule = toast.capsuleRect();
        // Even a one-letter message gives a capsule at least 152 wide, 80 plus 36 on each side.
        QVERIFY(capsule.width() >= 80 + 2 * 36);
        // The capsule's bottom is 12 plus kLiftFromBottom above the owner's bottom edge, 400 high
        // here.
        QCOMPARE(capsule.bottom(), 400.0 - 12 - TWToastView::kLiftFromBottom);
        // Centred horizontally: half of the owner's 600 width is 300.
        QCOMPARE(capsule.center().x(), 300.0);
    }

    // --- CustomTextField

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters dropped") << "13x8" << 11 << "138";
        QTest::newRow("15 digits cut to 11") << "138001380001234" << 11 << "13800138000";
        // Stripping the signs and blanks leaves 13 digits, 8613800138000, and the first 11 are
        // kept.
        QTest::newRow("pasted with signs and blanks") << "+86 138-0013-8000" << 11 << "86138001380";
        // Only the ASCII digits 0 to 9 survive; other scripts' digits are dropped even though
        // Unicode classes them as digits.
        QTest::newRow("arabic-indic digits dropped") << QString::fromUtf8("١٢٣4") << 11 << "4";
        QTest::newRow("fullwidth digits dropped") << QString::fromUtf8("１２3") << 11 << "3";
        // A limit of 0 keeps nothing, whatever is typed.
        QTest::newRow("limit 0") << "123" << 0 << "";
        QTest::newRow("code limit") << "1234567" << 6 << "123456";
    }
    void digitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QCOMPARE(CustomTextField::digitsOnly(typed, limit), kept);
    }

    void customFieldFiltersTypingAndPasting()
    {
        QString text;
        int commits = 0;
        QList<bool> editing;
        // The arguments are the placeholder, a callback told when editing starts or stops, a
        // callback for Return, the text binding, the digit limit and, as the password test below
        // shows, whether input is hidden.
        CustomTextField field(
            QStringLiteral("تېلېفون نومۇرى"), [&editing](bool e) { editing.append(e); },
            [&commits] { ++commits; }, Binding<QString>::to(text), 11, false);
        field.resize(400, 60);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QVERIFY(field.isPlaceholderShown());
        QCOMPARE(field.placeholderLabel()->textFormat(), Qt::PlainText);

        // Keystrokes go to the focused widget, so focus is set and awaited before typing.
        field.lineEdit()->setFocus();
        QTRY_VERIFY(field.lineEdit()->hasFocus());
        // Each keystroke is filtered as it arrives: the x is refused and the binding follows the
        // field.
        QTest::keyClicks(field.lineEdit(), "13x8");
        QCOMPARE(text, QStringLiteral("138"));
        QCOMPARE(field.lineEdit()->text(), QStringLiteral("138"));
        QVERIFY(!field.isPlaceholderShown());

        field.lineEdit()->clear();
        QVERIFY(field.isPlaceholderShown());
        // A paste runs through the same filter: the blanks are dropped and the 15 digits are cut
        // to 11.
        QApplication::clipboard()->setText(QStringLiteral("138 0013 8000 1234"));
        field.lineEdit()->paste();
        QCOMPARE(text, QStringLiteral("13800138000"));
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(commits, 1);
        // The editing callback's first report is true, sent when the field gained focus.
        QVERIFY(!editing.isEmpty() && editing.first());
    }

    void customFieldFiltersWhatTheOwnerSets()
    {
        QString text = QStringLiteral("12ab34");
        // Both callbacks may be null; true here turns on password echo.
        CustomTextField field(QStringLiteral("كود"), nullptr, nullptr, Binding<QString>::to(text), 4, true);
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
        // The constructor filters the bound text and writes the result back, so "12ab34" becomes
        // "1234".
        QCOMPARE(text, QStringLiteral("1234")); // written back, filtered
        text = QStringLiteral("98765");
        // refresh() reads the binding again and filters it: "98765" is cut to the limit of 4 and
        // written back.
        field.refresh();
        QCOMPARE(field.lineEdit()->text(), QStringLiteral("9876"));
        QCOMPARE(text, QStringLiteral("9876"));
    }

    // --- MyTextField

    void searchPlaceholderOnlyWhileEmptyAndUnfocused()
    {
        QWidget window;
        window.resize(500, 200);
        QString text;
        bool focused = false;
        // A second editor gives focus somewhere to go when it leaves the search field.
        auto *other = new QLineEdit(&window);
        other->move(0, 150);
        auto *field = new MyTextField(new QLabel(QStringLiteral("ئىزدەش")), nullptr, nullptr,
                                      Binding<QString>::to(text), Binding<bool>::to(focused), &window);
        field->resize(500, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(field->isPlaceholderShown());

        // Clicking focuses the field, and the field reports that through the focus binding.
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton); // a click into the field
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(focused, true);
        // Focus alone hides the placeholder, even while the text is empty.
        QVERIFY(!field->isPlaceholderShown()); // hidden although still empty

        // The placeholder returns only once the focus state is false and focus has moved to the
        // other editor.
        field->setFocusState(false);
        other->setFocus();
        QTRY_COMPARE(focused, false);
        QVERIFY(field->isPlaceholderShown());

        text = QStringLiteral("كىنو");
        // Text set from outside reaches the editor through refresh() and hides the placeholder.
        field->refresh();
        QVERIFY(!field->isPlaceholderShown());
        QCOMPARE(field->lineEdit()->text(), text);
    }

    // --- JustfyTextView

    void justifiedTextShowsTheNewText()
    {
        // The font size 18 is taken as a pixel size, as the last check reads it back.
        JustfyTextView view(QStringLiteral("بىرىنچى"), 18, Qt::white);
        QVERIFY(view.isReadOnly());
        QCOMPARE(view.document()->defaultTextOption().alignment(), Qt::Alignment(Qt::AlignJustify));
        view.setText(QStringLiteral("ئىككىنچى"));
        QCOMPARE(view.text(), QStringLiteral("ئىككىنچى"));
        QCOMPARE(view.font().pixelSize(), 18);
    }

    // Right-to-left text justified as drawn: each full line of a paragraph reaches both
    // edges, with no blank before its first word; a paragraph's last line keeps the right edge;
    // and no blank of a full line opens much wider than the line's other word gaps (a
    // Latin word in Uyghur text once took all of its line's spare width).
    void justifiedLinesAreFlushAndEven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Two widths make the lines break at different words.
        QTest::newRow("Uyghur deletion notice") << ZhuxiaoDialog::uyghurNotice() << 468;
        QTest::newRow("Uyghur deletion notice, narrow") << ZhuxiaoDialog::uyghurNotice() << 330;
    }
    void justifiedLinesAreFlushAndEven()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QWidget host;
        // On a white background with black text, any dark pixel counts as ink.
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(Qt::white));
        auto *view = new JustfyTextView(text, 20, Qt::black, &host);
        // With the scroll bar off, the viewport is the widget's full width, which the check below
        // confirms.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // heightForWidth makes the view tall enough that every line is drawn and grabbed.
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        host.resize(view->size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(view->viewport()->width(), width);
        const QImage image = host.grab().toImage();
        // True when any pixel in column x between rows top and bottom, both included, has
        // lightness below 128.
        const auto inkAt = [&image](int x, int top, int bottom) {
            for (int y = top; y <= bottom; ++y) {
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
            }
            return false;
        };
        int fullLines = 0;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            // The direction is judged from the paragraph's own characters.
            const bool rightToLeft = block.text().isRightToLeft();
            for (int i = 0; i < layout->lineCount(); ++i) {
                // The line's rectangle is moved by the block's position to place it in the
                // document.
                const QRectF line = layout->lineAt(i).rect().translated(layout->position());
                // The line's own rows: its neighbours' marks may reach into its top and bottom.
                const int top = qCeil(line.top()) + 2;
                const int bottom = qFloor(line.bottom()) - 2;
                int left = -1;
                int right = -1;
                // left ends as the first inked column and right as the last; both stay -1 for a
                // line with no ink.
                for (int x = 0; x < width; ++x) {
                    if (inkAt(x, top, bottom)) {
                        right = x;
                        if (left < 0)
                            left = x;
                    }
                }
                const QString where = QStringLiteral("paragraph %1 line %2: ink %3..%4")
                                          .arg(block.blockNumber())
                                          .arg(i)
                                          .arg(left)
                                          .arg(right);
                QVERIFY2(left >= 0, qPrintable(where));
                // Every paragraph must be right to left; the edge checks below depend on it.
                QVERIFY2(rightToLeft, qPrintable(where));
                // A paragraph's last line is not stretched, so only its start, the right edge, is
                // checked: at width 468 its ink must reach column 464.
                if (i + 1 == layout->lineCount()) {
                    QVERIFY2(right >= width - 4, qPrintable(where));
                    continue;
                }
                ++fullLines;
                // A few pixels of slack: letters' side bearings, and word spacing that stays
                // a hair short of the edge.
                QVERIFY2(left <= 5 && right >= width - 4, qPrintable(where));
                // Blanks of five pixels and more are word gaps (the small ones are inside
                // words, between letters that do not join).
                QList<int> gaps;
                int blank = 0;
                // Runs of blank columns are counted, and a run is recorded only when ink closes
                // it, so no run is taken from beyond the line's ink.
                for (int x = left; x <= right; ++x) {
                    if (!inkAt(x, top, bottom)) {
                        ++blank;
                        continue;
                    }
                    if (blank >= 5)
                        gaps.append(blank);
                    blank = 0;
                }
                // At least two word gaps are needed for a median to mean anything.
                if (gaps.size() < 2)
                    continue;
                std::sort(gaps.begin(), gaps.end());
                // The upper middle element: for gaps 6, 7, 8 and 20 the median is 8, the limit is
                // 2 × 8 + 6 = 22, and 20 passes.
                const int median = gaps.at(gaps.size() / 2);
                QVERIFY2(gaps.last() <= 2 * median + 6,
                         qPrintable(where + QStringLiteral(", word gaps %1 to %2").arg(gaps.first()).arg(gaps.last())));
            }
        }
        // More than five full lines across all paragraphs, so the gap checks are not passed by too
        // short a text.
        QVERIFY(fullLines > 5);
    }

    // --- SeekSlider

    void percentageAt_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<double>("expected");
        QTest::newRow("left edge") << qreal(0) << qreal(400) << 0.0;
        QTest::newRow("middle") << qreal(200) << qreal(400) << 50.0;
        QTest::newRow("right edge") << qreal(400) << qreal(400) << 100.0;
        // Positions outside the track clamp to 0 or 100.
        QTest::newRow("before the left edge") << qreal(-30) << qreal(400) << 0.0;
        QTest::newRow("past the right edge") << qreal(900) << qreal(400) << 100.0;
        QTest::newRow("quarter") << qreal(100) << qreal(400) << 25.0;
    }
    void percentageAt()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, width);
        QFETCH(double, expected);
        // The result is x / width × 100: 100 of 400 gives 25, and value() reads it out.
        QCOMPARE(SeekSlider::percentageAt(x, width).value(), expected);
    }

    void zeroWidthIsGuarded()
    {
        // A width of zero or below gives no value instead of dividing.
        QVERIFY(!SeekSlider::percentageAt(10, 0));
        QVERIFY(!SeekSlider::percentageAt(10, -5));
        double percentage = 40;
        bool editing = false;
        // The 12 and the 32 show up below as the track's height and the thumb's side.
        SeekSlider slider(Binding<double>::to(percentage), 12, 32, Binding<bool>::to(editing));
        slider.resize(0, 32);
        QCOMPARE(slider.trackRect().width(), 0.0);
        // A press on a zero-width track leaves the bound percentage as it was.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(0, 16));
        QCOMPARE(percentage, 40.0); // unchanged, and no division by zero
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(0, 16));
        QCOMPARE(editing, false);
    }

    void dragSetsThePositionAndTheEditingFlag()
    {
        double percentage = 10;
        bool editing = false;
        SeekSlider slider(Binding<double>::to(percentage), 12, 32, Binding<bool>::to(editing));
        // A 400-point track, with the thumb's room on both sides.
        slider.resize(400 + 20 + 12, 32);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QCOMPARE(slider.trackRect(), QRectF(20, 10, 400, 12));
        const int left = 20;

        // A press at x 220 gives (220 − 20) / 400 × 100 = 50 and raises the editing flag.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(left + 200, 16));
        QCOMPARE(percentage, 50.0);
        QCOMPARE(editing, true);
        // While the button is held, moves keep updating; x 520 lies past the track and clamps to
        // 100.
        QTest::mouseMove(&slider, QPoint(left + 500, 16));
        QCOMPARE(percentage, 100.0);
        QTest::mouseMove(&slider, QPoint(2, 16));
        QCOMPARE(percentage, 0.0);
        QCOMPARE(editing, true);
        // Releasing the button lowers the editing flag.
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 16));
        QCOMPARE(editing, false);

        // A click at the track's end sets 100, and the flag is down again after the release.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(left + 400, 16));
        QCOMPARE(percentage, 100.0);
        QCOMPARE(editing, false);
    }

    void thumbAndFillFollowThePercentage_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<qreal>("thumbLeft");
        QTest::addColumn<qreal>("fillWidth");
        // The thumb's left edge is the fill's end minus 20: 20 + 0 − 20 = 0 at zero.
        QTest::newRow("0: thumb 20 before the track's start") << 0.0 << qreal(20 - 20) << qreal(0);
        QTest::newRow("50") << 50.0 << qreal(20 + 200 - 20) << qreal(200);
        QTest::newRow("100: thumb 20 before the track's end") << 100.0 << qreal(20 + 400 - 20) << qreal(400);
        // A bound value above 100 is drawn as 100, without being written back.
        QTest::newRow("past 100 is drawn at 100") << 130.0 << qreal(20 + 400 - 20) << qreal(400);
    }
    void thumbAndFillFollowThePercentage()
    {
        QFETCH(double, percentage);
        QFETCH(qreal, thumbLeft);
        QFETCH(qreal, fillWidth);
        double value = 0;
        bool editing = false;
        SeekSlider slider(Binding<double>::to(value), 12, 32, Binding<bool>::to(editing));
        slider.resize(432, 32);
        // The value is changed behind the slider's back; the rectangles are worked out from the
        // binding when they are read.
        value = percentage; // changed from outside
        slider.update();
        QCOMPARE(slider.thumbRect().left(), thumbLeft);
        QCOMPARE(slider.thumbRect().size(), QSizeF(32, 32));
        QCOMPARE(slider.fillRect().width(), fillWidth);
        // At 100 the thumb spans 400 to 432, inside the 432-wide widget.
        QVERIFY(slider.thumbRect().left() >= 0 && slider.thumbRect().right() <= slider.width());
        QCOMPARE(editing, false);
    }
};

// QTEST_MAIN supplies main() with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWidgetsControls)
#include "tst_widgets_controls.moc"
