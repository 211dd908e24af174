/*
 * Builds the About dialog: a sunken panel holding the title, version, logo, institution name,
 * maker and contact labels, over a footer band with the version-notes and OK buttons. The logo and
 * the site label send left-button releases through eventFilter to openSite, which calls a
 * process-wide opener held in a function-local static and falls back to QDesktopServices while
 * that opener is empty. showVersionNotes opens the notes window on the folder given at
 * construction, and done turns every way of closing into an accepted result.
 */
#include "TFSobre.h"

#include "Pictures.h"
#include "TFVersao.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::app {

namespace {
// One opener shared by every TFSobre, built on first use and empty by default; the bool it returns
// is never read here.
TFSobre::UrlOpener &urlOpener()
{
    static TFSobre::UrlOpener opener;
    return opener;
}

// The new label is parented to the given widget, which then owns and deletes it.
QLabel *centredLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Works on a copy of the widget's own font, so only its pixel size and weight change; the size is
// given in pixels, not points.
void setPixelFont(QWidget *widget, int pixels, bool bold)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}
} // namespace

TFSobre::TFSobre(
    const QString &dono, const QString &versionText, const QString &dirAplic, QWidget *parent)
    : QDialog(parent)
    , m_dirAplic(dirAplic)
{
    setObjectName(u"FSobre"_s);
    setWindowTitle(u"Sobre"_s);
    setWindowIcon(pictures::about());
    // The dialog cannot be resized, so the layout below has to fit inside 408 by 482.
    setFixedSize(408, 482);

    auto *panel = new QFrame(this);
    panel->setObjectName(u"Painel"_s);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    LTitulo = centredLabel(u"LTitulo"_s, u"Admin.de Bilbioteca"_s, panel);
    setPixelFont(LTitulo, 20, true);
    LVersao = centredLabel(u"LVersao"_s, versionText, panel);
    setPixelFont(LVersao, 13, true);

    ImgPrograma = centredLabel(u"ImgPrograma"_s, QString(), panel);
    ImgPrograma->setFixedSize(255, 255);
    // The pixmap is asked for at the label's fixed 255 by 255, so it fills the label without
    // rescaling.
    ImgPrograma->setPixmap(pictures::logo(QSize(255, 255)));
    ImgPrograma->setCursor(Qt::PointingHandCursor);
    ImgPrograma->setToolTip(siteUrl().toString());
    // QLabel has no click signal, so presses on the picture are caught in this dialog's
    // eventFilter.
    ImgPrograma->installEventFilter(this);

    LDono = centredLabel(u"LDono"_s, dono, panel);
    LDono->setWordWrap(true);
    setPixelFont(LDono, 15, true);

    LFabricante = centredLabel(u"LFabricante"_s, u"Livrana — Sistemas para Bibliotecas"_s, panel);
    setPixelFont(LFabricante, 12, true);
    LEmail = centredLabel(u"LEmail"_s, u"atendimento@livrana.example.com"_s, panel);
    // The address can be selected and copied, but clicking it opens nothing.
    LEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LSite = centredLabel(u"LSite"_s, siteUrl().host(), panel);
    LSite->setCursor(Qt::PointingHandCursor);
    LSite->setToolTip(siteUrl().toString());
    QFont linkFont = LSite->font();
    linkFont.setUnderline(true);
    LSite->setFont(linkFont);
    QPalette linkPalette = LSite->palette();
    // Takes its colour from the palette's Link role, so the label follows the theme's link colour.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    LSite->setPalette(linkPalette);
    LSite->installEventFilter(this);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->setSpacing(3);
    panelLayout->addWidget(LTitulo);
    panelLayout->addWidget(LVersao);
    panelLayout->addWidget(ImgPrograma, 0, Qt::AlignHCenter);
    panelLayout->addWidget(LDono);
    panelLayout->addStretch(1);
    panelLayout->addWidget(LFabricante);
    panelLayout->addWidget(LEmail);
    panelLayout->addWidget(LSite);

    BVersao = new QPushButton(pictures::versionNotes(), u"&Versão"_s, this);
    BVersao->setObjectName(u"BVersao"_s);
    // Without this, the version button would become the default while it has focus, and Enter
    // would open the notes instead of pressing OK.
    BVersao->setAutoDefault(false);
    connect(BVersao, &QPushButton::clicked, this, &TFSobre::showVersionNotes);
    BOk = new QPushButton(u"OK"_s, this);
    BOk->setObjectName(u"BOk"_s);
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *band = new QFrame(this);
    band->setObjectName(u"Rodape"_s);
    band->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(6, 4, 6, 4);
    bandLayout->addWidget(BVersao);
    bandLayout->addStretch(1);
    bandLayout->addWidget(BOk);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(panel, 1);
    layout->addWidget(band);
}

QUrl TFSobre::siteUrl()
{
    return QUrl(u"https://www.livrana.example.com/"_s);
}

void TFSobre::setUrlOpener(UrlOpener opener)
{
    // Assigning an empty function brings openSite back to the desktop's browser.
    urlOpener() = std::move(opener);
}

void TFSobre::openSite()
{
    // The emptiness test comes first, because calling an empty std::function throws.
    if (urlOpener())
        urlOpener()(siteUrl());
    else
        QDesktopServices::openUrl(siteUrl());
}

void TFSobre::showVersionNotes()
{
    // Runs modally on the stack, and the notes window is destroyed when exec returns.
    TFVersao notes(m_dirAplic, this);
    notes.exec();
}

void TFSobre::done(int)
{
    // Nothing here to cancel: however it closes, the window was seen.
    QDialog::done(QDialog::Accepted);
}

bool TFSobre::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of the left button on one of the two labels opens the site; presses and
    // other buttons pass through unchanged.
    if ((watched == ImgPrograma || watched == LSite) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openSite();
        // Returning true consumes the release, so the label does not handle it again.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace livrana::app
