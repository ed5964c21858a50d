/*
 * Checks the About window, the rating call and a few small controls, by driving a real AppDelegate
 * and by painting widgets into images. The window tests call showHelp through Shell and read the
 * controller and the fake URL opener. The painting tests need only a QApplication: render draws a
 * widget on white, and single pixels or the extent found by blueColumns tell what was drawn.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include "panels/UITLSeparatorView.h"
#include "platform/TLRatingPrompter.h"
#include "shell/TLAboutLinkButton.h"
#include "shell/TLAboutWindowController.h"
#include "shell/TLRateWindow.h"
#include "shell/TLSupportLinkButton.h"
#include "shell/UITLEditButton.h"
#include "ShellTestSupport.h"

namespace {

// The left and right ends of the columns holding blue ink.
std::pair<int, int> blueColumns(const QImage& image)
{
    // Without any blue the result stays {width, -1}, with right below left, which callers must
    // rule out before they use the numbers.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only strong ink counts: a blue edge pixel blended halfway with white, (128, 128,
            // 255), is left out.
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

template <class Button>
QImage render(Button& button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so whatever the widget leaves unpainted has to be set
    // to white first.
    image.fill(Qt::white);
    button.render(&image);
    return image;
}

TEST(AboutWindow, OneWindowWithTheBuildsVersionThatOpensCentredEachTime)
{
    Shell shell;
    // The version belongs to the whole application, so it is set before showHelp builds the label
    // that reads it.
    QCoreApplication::setApplicationVersion(QStringLiteral("7.8.9"));
    shell.delegate->showHelp();
    TLAboutWindowController* controller = shell.delegate->aboutWindowController();
    ASSERT_NE(controller, nullptr);
    QWidget* window = controller->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Tavrel"));
    EXPECT_EQ(controller->versionLabel()->text(), QStringLiteral("Version 7.8.9"));
    EXPECT_EQ(controller->aboutWindowController(), controller);
    EXPECT_EQ(controller->separator()->fillColor(), QColor(0, 139, 203));
    EXPECT_EQ(controller->aboutBG()->fillColor(), QColor(Qt::white));

    shell.delegate->showHelp();
    EXPECT_EQ(shell.delegate->aboutWindowController(), controller);
    window->close();
    // Closing makes the controller answer null here, yet the controller and its window live on;
    // the next showHelp brings back the same window.
    EXPECT_EQ(controller->aboutWindowController(), nullptr);

    // Moved off centre, so that a window which merely stayed where it was would fail the checks
    // below.
    window->move(3, 5);
    shell.delegate->showHelp();
    EXPECT_EQ(controller->window(), window);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so an odd difference in size can leave them one apart.
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - available.center().y()), 1);
    window->close();
}

TEST(AboutWindow, ActionsOpenOnlyTheFixedAddresses)
{
    Shell shell;
    shell.delegate->showHelp();
    TLAboutWindowController* controller = shell.delegate->aboutWindowController();
    controller->onLinkClick();
    controller->onContactSupport();
    // The fake records the addresses in the order of the calls, so this also shows that each
    // action opened exactly one.
    EXPECT_EQ(shell.urlOpener.opened(),
              (std::vector<TLFixedAddress>{TLFixedAddress::ProductPage, TLFixedAddress::Support}));
    controller->window()->close();
}

TEST(AboutWindow, RatingFromTheWindowOpensThePageAndEndsThePrompts)
{
    TLMemoryUserDefaults defaults;
    TLFakeAlerts alerts;
    TLFakeURLOpener opener;
    // The prompter is built directly, with no window around it, and its string lookup simply
    // returns the key.
    TLRatingPrompter prompter(defaults, TLSystemClock::shared(), alerts, opener,
                              [](const std::string& key) { return key; }, "1.0.0");
    prompter.appLaunched();
    prompter.rateApp();
    EXPECT_EQ(opener.opened(), std::vector<TLFixedAddress>{TLFixedAddress::ProductPage});
    EXPECT_TRUE(defaults.boolForKey(TLRatingPrompter::kRatedKey));
    EXPECT_FALSE(prompter.ratingConditionsHaveBeenMet());
}

TEST(SmallControls, LinkButtonsDrawAnUnderlinedTitleCentredOrAtTheLeftUnderAPointingHand)
{
    ensureApplication();
    TLAboutLinkButton about(QStringLiteral("W"));
    TLSupportLinkButton support(QStringLiteral("W"));
    about.resize(200, 24);
    support.resize(200, 24);
    const auto [aboutLeft, aboutRight] = blueColumns(render(about));
    const auto [supportLeft, supportRight] = blueColumns(render(support));
    // Must come before the centring check: with no ink the ends would be 200 and -1, whose
    // midpoint 99 would pass as centred.
    ASSERT_GE(aboutRight, aboutLeft);
    ASSERT_GE(supportRight, supportLeft);
    // The middle of a button 200 wide is 100. Two pixels are allowed for the space around the
    // letter and for the halving of whole numbers.
    EXPECT_LE(std::abs((aboutLeft + aboutRight) / 2 - 100), 2);
    EXPECT_LE(supportLeft, 2);
    // The underline runs under the letter: a row of blue wider than a stroke.
    EXPECT_GE(aboutRight - aboutLeft, 8);
    EXPECT_EQ(about.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(support.cursor().shape(), Qt::PointingHandCursor);
}

TEST(SmallControls, EditButtonAndSeparatorFillWithTheirColours)
{
    ensureApplication();
    UITLEditButton edit(QStringLiteral("Delete"));
    edit.resize(80, 19);
    const QImage face = render(edit);
    // The point lies near the left edge at half height, clear of the centred title, so it shows
    // the bare face.
    EXPECT_EQ(face.pixelColor(4, 9), QColor(227, 227, 227));
    // Where the letters fall depends on the font, so the whole middle row is searched. The grey
    // face has a green of 227 and cannot be mistaken for the title.
    bool red = false;
    for (int x = 0; x < face.width(); ++x)
        red = red || (face.pixelColor(x, 9).red() > 180 && face.pixelColor(x, 9).green() < 120);
    EXPECT_TRUE(red) << "the title is red";

    UITLSeparatorView separator;
    separator.resize(10, 4);
    EXPECT_EQ(separator.fillColor(), QColor(210, 210, 210));
    EXPECT_EQ(render(separator).pixelColor(5, 2), QColor(210, 210, 210));
    separator.setFillColor(QColor(0, 139, 203));
    // Painted again after the change, so the new colour is seen on the widget and not only in its
    // getter.
    EXPECT_EQ(render(separator).pixelColor(5, 2), QColor(0, 139, 203));
}

TEST(SmallControls, RateWindowIsBorderlessWithRoundedCorners)
{
    ensureApplication();
    TLRateWindow window;
    auto* content = new QLabel(QStringLiteral("Rate"));
    window.setContentView(content);
    window.resize(200, 120);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(content->parentWidget(), &window);
    // The mask is read after the resize, so it has to fit 200 by 120. The middle of the top edge
    // is inside it while the corner is not, so the cut follows the corner and does not take the
    // whole edge.
    const QRegion mask = window.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "the corner is cut";
    EXPECT_TRUE(mask.contains(QPoint(100, 60)));
    EXPECT_TRUE(mask.contains(QPoint(100, 0)));
}

} // namespace
