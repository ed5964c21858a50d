/*
 * Builds the About window on first request, fills in its texts and version, and passes its buttons
 * on to the application's services. showWindow goes through window(), which calls loadWindow once;
 * after that the same window is hidden and shown again. An event filter on the window notices
 * closing, which clears the pointer that marks it as open, and showing sets it again.
 */
#include "shell/TLAboutWindowController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "panels/UITLSeparatorView.h"
#include "platform/IURLOpener.h"
#include "platform/TLRatingPrompter.h"
#include "platform/qt/TLQtFonts.h"
#include "shell/AppDelegate.h"
#include "shell/TLAboutLinkButton.h"
#include "shell/TLSupportLinkButton.h"
#include "shell/TLXibLocalizer.h"

// The application is kept by reference and must outlive this controller. The version is stored
// until loadWindow puts it into the label.
TLAboutWindowController::TLAboutWindowController(AppDelegate& application, std::string version)
    : m_application(application), m_version(std::move(version))
{
}

// m_window is destroyed only after this body. Without the removal, events sent while it goes down
// would reach the filter of an object already being taken apart.
TLAboutWindowController::~TLAboutWindowController()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget* TLAboutWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// The order matters: widgets first, then the texts, then the size that depends on them, and the
// event filter last. Child widgets belong to their Qt parents, so the member pointers to them own
// nothing and are valid only while m_window lives.
void TLAboutWindowController::loadWindow()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    QWidget* window = m_window.get();
    window->setWindowTitle(QStringLiteral("S_ABOUT_TITLE"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_aboutBG = new UITLSeparatorView(window);
    auto* top = new QVBoxLayout(m_aboutBG);
    top->setContentsMargins(32, 28, 32, 22);
    top->setSpacing(6);
    auto* icon = new QLabel(m_aboutBG);
    icon->setPixmap(QGuiApplication::windowIcon().pixmap(96, 96));
    // An application without a window icon gives an empty pixmap; the built-in picture takes its
    // place.
    if (icon->pixmap().isNull())
        icon->setPixmap(QIcon(QStringLiteral(":/icons/tavrel.png")).pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);
    top->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("S_ABOUT_NAME"), m_aboutBG);
    name->setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue-Bold", 22)));
    name->setAlignment(Qt::AlignCenter);
    top->addWidget(name);
    m_versionLabel = new QLabel(m_aboutBG);
    m_versionLabel->setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue", 12)));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_versionLabel);
    auto* details = new QLabel(QStringLiteral("S_ABOUT_DETAILS"), m_aboutBG);
    details->setFont(TLQtFonts::fontFor(TLFont("HelveticaNeue", 13)));
    details->setAlignment(Qt::AlignCenter);
    details->setWordWrap(true);
    top->addSpacing(6);
    top->addWidget(details);
    column->addWidget(m_aboutBG, 1);

    m_separator = new UITLSeparatorView(window);
    m_separator->setFixedHeight(2);
    column->addWidget(m_separator);

    auto* actions = new QWidget(window);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(24, 12, 24, 14);
    auto* product = new TLAboutLinkButton(QStringLiteral("S_ABOUT_PRODUCT_PAGE"), actions);
    auto* support = new TLSupportLinkButton(QStringLiteral("S_ABOUT_CONTACT_SUPPORT"), actions);
    auto* rate = new QPushButton(QStringLiteral("S_ABOUT_RATE"), actions);
    auto* help = new QPushButton(QStringLiteral("S_ABOUT_HELP"), actions);
    row->addWidget(product);
    row->addSpacing(12);
    row->addWidget(support);
    row->addStretch();
    row->addWidget(rate);
    row->addWidget(help);
    column->addWidget(actions);

    // With this as context, the connections end together with the controller.
    connect(product, &QAbstractButton::clicked, this, [this] { onLinkClick(); });
    connect(support, &QAbstractButton::clicked, this, [this] { onContactSupport(); });
    connect(rate, &QAbstractButton::clicked, this, [this] { onRateUs(); });
    connect(help, &QAbstractButton::clicked, this, [this] { showHelp(); });

    // The titles above are string keys, so this runs once all widgets are in the window. The
    // version label is filled separately, because its text needs the number put in place of %1.
    TLXibLocalizer::localize(window);
    m_versionLabel->setText(TLXibLocalizer::lookup(QStringLiteral("S_ABOUT_VERSION"))
                                .arg(QString::fromStdString(m_version)));
    // At least 520 wide, wider if the translated texts need it: a hint of 480 by 360 becomes 520
    // by 360, and 600 by 360 stays. The size is then fixed.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(520, 0)));
    window->installEventFilter(this);
    windowDidLoad();
}

void TLAboutWindowController::windowDidLoad()
{
    m_aboutWindowController = this;
    m_separator->setFillColor(QColor(0, 139, 203));
    m_aboutBG->setFillColor(Qt::white);
}

void TLAboutWindowController::showWindow()
{
    QWidget* shown = window();
    // Set again on each showing, because closing has cleared it while the window stayed loaded.
    m_aboutWindowController = this;
    // Centred every time, wherever it was left.
    if (!shown->isVisible()) {
        // Only a hidden window is centred; one already on screen stays where the user put it and
        // just comes to the front.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = shown->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            shown->move(frame.topLeft());
        }
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void TLAboutWindowController::windowWillClose()
{
    // Only the open mark goes; the window itself is kept for the next showing.
    m_aboutWindowController = nullptr;
}

// Only observes: the base class returns false, so the window still handles each event itself,
// closing included.
bool TLAboutWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get()) {
        if (event->type() == QEvent::Close)
            windowWillClose();
        else if (event->type() == QEvent::WindowActivate)
            windowDidBecomeKey();
    }
    return QObject::eventFilter(watched, event);
}

void TLAboutWindowController::onLinkClick()
{
    // Without a URL opener the click does nothing; the support and rating buttons treat a missing
    // service the same way.
    if (IURLOpener* opener = m_application.services().urlOpener)
        opener->openAddress(TLFixedAddress::ProductPage);
}

void TLAboutWindowController::onContactSupport()
{
    if (IURLOpener* opener = m_application.services().urlOpener)
        opener->openAddress(TLFixedAddress::Support);
}

void TLAboutWindowController::onRateUs()
{
    if (TLRatingPrompter* prompter = m_application.services().ratingPrompter)
        prompter->rateApp();
}

void TLAboutWindowController::showHelp()
{
    // Goes through the application, whose showHelp shows its one About window.
    m_application.showHelp();
}
