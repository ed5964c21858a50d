#include "shell/TLGalleryWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/TLNotificationCenter.h"
#include "shell/AppDelegate.h"
#include "shell/TLXibLocalizer.h"

TLGalleryWindow::TLGalleryWindow(AppDelegate& application) : m_application(application)
{
    setWindowTitle(QStringLiteral("S_START_WINDOW_TITLE"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(16);
    auto* headline = new QLabel(QStringLiteral("S_START_HEADLINE"), content);
    QFont font = headline->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    headline->setFont(font);
    headline->setAlignment(Qt::AlignCenter);
    layout->addWidget(headline);
    auto* details = new QLabel(QStringLiteral("S_START_DETAILS"), content);
    details->setAlignment(Qt::AlignCenter);
    details->setWordWrap(true);
    layout->addWidget(details);
    auto* buttons = new QHBoxLayout();
    m_newButton = new QPushButton(QStringLiteral("S_START_NEW_DOCUMENT"), content);
    m_openButton = new QPushButton(QStringLiteral("S_START_OPEN_DOCUMENT"), content);
    m_newButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_openButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    setCentralWidget(content);

    QMenu* file = menuBar()->addMenu(QStringLiteral("S_MENU_FILE"));
    file->addAction(QStringLiteral("S_MENU_NEW"), QKeySequence::New, [this] { m_application.newDocumentAction(); });
    file->addAction(QStringLiteral("S_MENU_OPEN"), QKeySequence::Open, [this] { m_application.openDocumentAction(); });
    file->addSeparator();
    file->addAction(QStringLiteral("S_MENU_QUIT"), QKeySequence::Quit, [this] { m_application.quit(); });
    m_application.addHelpMenu(menuBar());

    connect(m_newButton, &QPushButton::clicked, this, [this] { m_application.newDocumentAction(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { m_application.openDocumentAction(); });
    TLXibLocalizer::localize(this);
    resize(560, 340);

    if (TLNotificationCenter* centre = m_application.services().canvas.notifications)
        m_closeObserver = centre->addObserver("NOTIFICATION_CLOSE_GALLERY", nullptr,
                                              [this](const TLNotification&) { close(); });
}

TLGalleryWindow::~TLGalleryWindow() = default;
