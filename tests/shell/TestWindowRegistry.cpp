/*
 * Tests the registry of open document windows and what closing them leads to. Windows are
 * registered under a key that changes when a document gets a path, and a closed window stays
 * registered for a short while. Several tests therefore move the shell's clock before they count,
 * and check that the start window returns without waiting for that removal.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/TLGalleryWindow.h"
#include "shell/UITLWindow.h"
#include "shell/UITLWindowController.h"
#include "ShellTestSupport.h"

namespace {

TEST(WindowRegistry, UntitledWindowsHaveKeysOfTheirOwnAndASavedOneMovesToItsPath)
{
    Shell shell;
    // With no windows at all, the answer for a null window is true.
    EXPECT_TRUE(shell.windows.leftOnlyThisWindow(nullptr));
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    EXPECT_EQ(shell.windows._windows().size(), 2u);
    // The key is derived from the controller, so two untitled documents do not displace each
    // other.
    EXPECT_EQ(shell.windows._windows().count(UITLWindowServer::untitledKey(a)), 1u);
    EXPECT_EQ(shell.windows._windows().count(UITLWindowServer::untitledKey(b)), 1u);
    EXPECT_EQ(shell.windows.windows(), (std::vector<UITLWindowController*>{a, b}));
    EXPECT_FALSE(shell.windows.leftOnlyThisWindow(a));

    a->setDocPath(std::string("/plans/Budget.tvd"));
    EXPECT_EQ(shell.windows.windowForDocument("/plans/Budget.tvd"), a);
    EXPECT_EQ(shell.windows._windows().count(UITLWindowServer::untitledKey(a)), 0u);
    EXPECT_EQ(shell.windows.windows().size(), 2u);
    // Qt keeps the [*] marker for unsaved changes in the title it returns, so it is removed before
    // comparing.
    EXPECT_EQ(a->window()->windowTitle().remove(QStringLiteral("[*]")), "Budget");
    // Lookup is by the exact text.
    EXPECT_EQ(shell.windows.windowForDocument("/plans/./Budget.tvd"), nullptr);
}

TEST(WindowRegistry, SavingOntoAnotherWindowsPathKeepsBothWindowsForTheQuit)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    a->setDocPath(std::string("/plans/Budget.tvd"));
    // The second window takes over the path's key, yet the first must stay registered or its
    // unsaved changes would be lost without a question at quit.
    b->setDocPath(std::string("/plans/Budget.tvd"));
    EXPECT_EQ(shell.windows.windowForDocument("/plans/Budget.tvd"), b);
    EXPECT_EQ(shell.windows.windows().size(), 2u);
    a->kernelDocument()->setModified(true);
    b->kernelDocument()->setModified(true);
    // One reply for each of the two modified documents, queued before the quit asks for them.
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    // Both are asked; the silent save to a path in a missing folder fails first.
    EXPECT_TRUE(shell.delegate->applicationShouldTerminate());
    std::size_t prompts = 0;
    // Counts only alerts that waited for an answer and had buttons, so other alerts do not change
    // the result.
    for (const auto& shown : shell.alerts.shown())
        prompts += shown.waited && !shown.alert.buttons.empty() ? 1 : 0;
    EXPECT_EQ(prompts, 2u);
}

TEST(WindowRegistry, RemovingCountsTheOthersAndReleasesTheController)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    EXPECT_EQ(shell.windows.removeWindow(a), 1);
    // Removing the same window again changes nothing; the result is still the one that is left.
    EXPECT_EQ(shell.windows.removeWindow(a), 1);
    EXPECT_TRUE(shell.windows.leftOnlyThisWindow(b));
    EXPECT_EQ(shell.windows.removeWindow(b), 0);
    EXPECT_TRUE(shell.windows._windows().empty());
    QApplication::processEvents();
}

TEST(WindowRegistry, ClosingTheLastWindowBringsBackTheStartWindowButNotWhileOthersRemain)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    a->window()->close();
    // The other window is still open, so no start window has been created.
    EXPECT_EQ(shell.delegate->startWindow(), nullptr);
    // The closed window leaves the registry only after this delay.
    shell.advance(0.1);
    EXPECT_EQ(shell.windows.windows(), std::vector<UITLWindowController*>{b});
    b->window()->close();
    // No clock step comes before this check: the start window must return right when the last
    // window closes.
    ASSERT_NE(shell.delegate->startWindow(), nullptr);
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());
}

TEST(WindowRegistry, WindowsClosedInQuickSuccessionStillBringBackTheStartWindow)
{
    Shell shell;
    UITLWindowController* a = shell.delegate->newDocument();
    UITLWindowController* b = shell.delegate->newDocument();
    a->kernelDocument()->setModified(true);
    // Answers the question about the first window's unsaved changes; the second window is
    // unmodified and asks nothing.
    shell.alerts.queueReply(TLAlertSecondButtonReturn);
    a->window()->close();
    // Within the 0.1 s before the first one is removed.
    b->window()->close();
    ASSERT_NE(shell.delegate->startWindow(), nullptr);
    EXPECT_TRUE(shell.delegate->startWindow()->isVisible());
    // The discarded document is not asked about again at quit.
    EXPECT_TRUE(shell.delegate->applicationShouldTerminate());
    // The single alert is the one from closing the first window; the quit added none.
    EXPECT_EQ(shell.alerts.shown().size(), 1u);
    shell.advance(0.1);
    EXPECT_EQ(shell.windowCount(), 0u);
}

} // namespace
