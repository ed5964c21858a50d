/*
 * Builds the start window's widgets and wires them to the tile delegate and the application. A
 * fixed-width sidebar and the scrolling tile area sit side by side above a fixed-height bottom
 * bar. Clicks on the tabs and the link go to the delegate, while new, open and quit go straight to
 * the application. The delegate receives its widgets once they all exist and then schedules the
 * first tab; later showings schedule it again through `showEvent`.
 */
#include "shell/TLGalleryWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "panels/UITLSeparatorView.h"
#include "platform/qt/TLQtFonts.h"
#include "shell/AppDelegate.h"
#include "shell/TLAboutLinkButton.h"
#include "shell/TLNavigationBottomView.h"
#include "shell/TLNavigationContentView.h"
#include "shell/TLNavigationSelectorButton.h"
#include "shell/TLNavigationTableDelegate.h"

TLGalleryWindow::TLGalleryWindow(AppDelegate& application) : m_application(application)
{
    setWindowTitle(QStringLiteral("S_START_WINDOW_TITLE"));
    // Made before the widgets, because the tile area and the click handlers below take it.
    m_delegate = new TLNavigationTableDelegate(m_application, this);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* main = new QHBoxLayout();
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto* sidebar = new UITLSeparatorView(content);
    sidebar->setFillColor(Qt::white);
    sidebar->setFixedWidth(170);
    auto* side = new QVBoxLayout(sidebar);
    // No side margins, so the tab buttons start right at the sidebar's left edge; the headline
    // brings its own margins instead.
    side->setContentsMargins(0, 24, 0, 16);
    side->setSpacing(6);
    auto* headline = new QLabel(QStringLiteral("S_START_HEADLINE"), sidebar);
    headline->setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue-Bold", 15)));
    headline->setWordWrap(true);
    headline->setContentsMargins(16, 0, 12, 14);
    side->addWidget(headline);
    m_templatesButton = new TLNavigationSelectorButton(QStringLiteral("S_START_TEMPLATES"), sidebar);
    m_recentsButton = new TLNavigationSelectorButton(QStringLiteral("S_START_RECENTS"), sidebar);
    // Fixed at the hint of 150 by 32, which leaves 20 of the sidebar's 170 free beside the arrow's
    // tip.
    m_templatesButton->setFixedSize(m_templatesButton->sizeHint());
    m_recentsButton->setFixedSize(m_recentsButton->sizeHint());
    side->addWidget(m_templatesButton);
    side->addWidget(m_recentsButton);
    side->addStretch();
    main->addWidget(sidebar);

    auto* separator = new UITLSeparatorView(content);
    separator->setFixedWidth(1);
    main->addWidget(separator);

    m_scroll = new QScrollArea(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The tile area follows the viewport's width but may grow taller than it, through the minimum
    // height the delegate sets in `placeButtons`.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // One column of tiles always fits.
    m_scroll->setMinimumWidth(static_cast<int>(TLNavigationTableDelegate::kColumnWidth) + 24);
    m_tileArea = new TLNavigationContentView();
    m_tileArea->setNavigationDelegate(m_delegate);
    m_scroll->setWidget(m_tileArea);
    // The stretch of 1 gives the tile area all the width that the sidebar and the separator leave.
    main->addWidget(m_scroll, 1);
    column->addLayout(main, 1);

    auto* bottom = new TLNavigationBottomView(content);
    bottom->setFixedHeight(44);
    auto* bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(16, 6, 16, 6);
    m_productLink = new TLAboutLinkButton(QStringLiteral("S_START_PRODUCT_LINK"), bottom);
    bar->addWidget(m_productLink);
    bar->addStretch();
    m_openButton = new QPushButton(QStringLiteral("S_START_OPEN_DOCUMENT"), bottom);
    m_newButton = new QPushButton(QStringLiteral("S_START_NEW_DOCUMENT"), bottom);
    m_newButton->setDefault(true);
    bar->addWidget(m_openButton);
    bar->addWidget(m_newButton);
    column->addWidget(bottom);
    setCentralWidget(content);

    QMenu* file = menuBar()->addMenu(QStringLiteral("S_MENU_FILE"));
    file->addAction(QStringLiteral("S_MENU_NEW"), QKeySequence::New, [this] { m_application.newDocumentAction(); });
    file->addAction(QStringLiteral("S_MENU_OPEN"), QKeySequence::Open, [this] { m_application.openDocumentAction(); });
    file->addSeparator();
    file->addAction(QStringLiteral("S_MENU_QUIT"), QKeySequence::Quit, [this] { m_application.quit(); });
    m_application.addHelpMenu(menuBar());

    // With the delegate as context object, Qt drops these connections when the delegate is
    // destroyed.
    connect(m_templatesButton, &QAbstractButton::clicked, m_delegate, [this] { m_delegate->onSelectTemplates(); });
    connect(m_recentsButton, &QAbstractButton::clicked, m_delegate, [this] { m_delegate->onSelectRecents(); });
    connect(m_productLink, &QAbstractButton::clicked, m_delegate, [this] { m_delegate->onLinkClick(); });
    connect(m_newButton, &QPushButton::clicked, this, [this] { m_application.newDocumentAction(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { m_application.openDocumentAction(); });

    // Must come before `awakeFromNib`, which works on the window and the tile area handed over
    // here.
    m_delegate->setOutlets(m_tileArea, this, m_templatesButton, m_recentsButton);
    m_delegate->awakeFromNib();
    resize(900, 560);
    m_newButton->setFocus();
}

TLGalleryWindow::~TLGalleryWindow() = default;

void TLGalleryWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Coming back after the last document closed: the lists may have changed.
    if (m_shownBefore && !event->spontaneous())
        m_delegate->scheduleFirstTab();
    // Set after the check, so the first showing schedules nothing: the constructor has already
    // done so through `awakeFromNib`. Spontaneous shows, such as restoring a minimized window, do
    // not reload the tiles either.
    m_shownBefore = true;
    m_newButton->setFocus();
}
