/*
 * Builds and runs the main window of the library program: a top bar of shortcut buttons, a
 * working-date field and a logo, a background picture, a progress bar, six status panels, and a
 * menu built from a table. Each leaf menu action goes through runMenuEntry, which checks access
 * and the institution registration before calling the opener registered for that entry. The
 * constructor connects to the database; the first show then logs the user in, records the session
 * entry, and loads the institution, version and parameters. It asks the application to quit when
 * there is no connection or the login yields no session. Shared state lives in m_context, which
 * the register and circulation screens receive.
 */
#include "TFPrincipal.h"

#include "BackgroundView.h"
#include "Pictures.h"
#include "Startup.h"
#include "TFCalendario.h"
#include "TFSobre.h"
#include "access/Login.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "registers/Institution.h"
#include "screens/InputBlocker.h"
#include "screens/MessageService.h"
#include "screens/access/TFZEL_Acesso.h"
#include "screens/access/TFZEL_TrocaSenha.h"
#include "screens/circulation/TFCadDevol.h"
#include "screens/circulation/TFCadDevol1.h"
#include "screens/circulation/TFCadEmprest.h"
#include "screens/circulation/TFCadEmprest1.h"
#include "screens/circulation/TFCadRenov.h"
#include "screens/circulation/TFCadRenov1.h"
#include "screens/circulation/TFCadReserva.h"
#include "screens/circulation/TFCadReserva1.h"
#include "screens/collection/TFCadLivros.h"
#include "screens/registers/TFCadAutores.h"
#include "screens/registers/TFCadClassLiter.h"
#include "screens/registers/TFCadEditoras.h"
#include "screens/registers/TFCadEmpresa.h"
#include "screens/registers/TFCadFuncionarios.h"
#include "screens/registers/TFCadLeitores.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::app {

using db::configSearchFolders;
using db::currentDirAplic;
using db::StartupState;

namespace {
// The version number 206 written as "2.06" with its date.
QString versionText()
{
    // Padding to three digits keeps the split valid for small numbers: 206 gives "206", so "2" +
    // "." + "06"; 5 would give "005" and "0.05".
    const QString digits = QString::number(206).rightJustified(3, u'0');
    return digits.left(1) + u'.' + digits.mid(1, 2) + u" - 11/12/2018"_s;
}

// Tried in this order by startFirstAvailable; the first one found on the search path is launched.
const QStringList kCalculators
    = {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"mate-calc"_s, u"xcalc"_s};
const QStringList kEditors
    = {u"gnome-text-editor"_s, u"gedit"_s, u"kate"_s, u"mousepad"_s, u"xed"_s, u"featherpad"_s};

// Window title built around the owner name; Dono is "Biblioteca" until an institution name is
// read.
QString captionFor(const QString &dono)
{
    return u"Sistema de Admin.de Bilbioteca-Zelora ("_s + dono + u")"_s;
}

// The main menu: component name, caption, and the submenu it belongs to.
struct MenuEntry
{
    const char *name;
    const char *caption;
    const char *parent;
};
// A name that some other entry uses as its parent becomes a submenu. A parent must come before its
// children, since buildMenu looks children's menus up among the submenus built so far. An entry
// with no parent and no children, such as MenuItem4, becomes a plain action on the menu bar.
const MenuEntry kMenu[] = {
    {"Mn000", "&Cadastros", nullptr},
    {"MnPBBag011001", "&Empresa", "Mn000"},
    {"Funcionrios1", "&Funcionários", "Mn000"},
    {"Leitores1", "&Leitores", "Mn000"},
    {"Autores1", "&Autores", "Mn000"},
    {"Editoras1", "&Editoras", "Mn000"},
    {"ClassificaoLiterria1", "&Classificação Literária", "Mn000"},
    {"Livros1", "Acervo de &Livros", "Mn000"},
    {"PesqLivros1", "&Pesq. Livros na Internet", "Mn000"},
    {"Mn022", "&Movimentações", nullptr},
    {"Emprestimos1", "&Emprestimos  (Locações)", "Mn022"},
    {"Devolues1", "&Devoluções", "Mn022"},
    {"Renovaes1", "&Renovações", "Mn022"},
    {"Reservas1", "&Reservas", "Mn022"},
    {"MenuItem1", "&Administração", nullptr},
    {"ImportaLicenasPrmioTOLV1", "&Importa Livros EXCEL", "MenuItem1"},
    {"ControledeUsurioseSenhas1", "&Controle de Usuários e Senhas", "MenuItem1"},
    {"MenuItem3", "Troca de &Senha", "MenuItem1"},
    {"LogOff2", "&Log Off", "MenuItem1"},
    {"MenuItem4", "&Sobre", nullptr},
};

// The entries that first make sure the institution is registered.
const QStringList kNeedInstitution
    = {u"Funcionrios1"_s, u"Leitores1"_s, u"Livros1"_s, u"PesqLivros1"_s, u"Emprestimos1"_s};
} // namespace

// FormCreate opens the connection here, so it already exists, or has failed, when showEvent runs
// FormShow, which checks it.
TFPrincipal::TFPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    m_context.Dono = u"Biblioteca"_s;
    m_context.connectionName = QString::fromLatin1(db::kMainConnection);
    setObjectName(u"FPrincipal"_s);
    setWindowIcon(pictures::windowIcon());
    buildWindow();
    buildMenu();
    FormCreate();
}

TFPrincipal::~TFPrincipal()
{
    // Lifts the InputBlocker state, the same call made at the end of FormShow and TrocaUsuario.
    screens::InputBlocker::release();
}

void TFPrincipal::FormCreate()
{
    // Sistema and the two directories are copied from the startup state so later screens read them
    // from m_context; a failed connection is not handled here but is caught in FormShow through
    // isConnected.
    const QString dirAplic = currentDirAplic();
    m_startup = runStartup(dirAplic, configSearchFolders(dirAplic), messages(),
        QString::fromLatin1(db::kMainConnection));
    m_context.Sistema = m_startup.sistema;
    m_context.DirAplic = m_startup.dirAplic;
    m_context.DirHist = m_startup.dirHist;
}

QSqlDatabase TFPrincipal::FDConnection() const
{
    return m_context.database();
}

bool TFPrincipal::isConnected() const
{
    // Queries the named main connection directly, so it reflects whatever connection FormCreate
    // opened.
    return db::isOpen(QString::fromLatin1(db::kMainConnection));
}

void TFPrincipal::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QWidget(central);
    top->setObjectName(u"Panel1"_s);
    // Top bar: six tool buttons, the working date and the logo, all inside a fixed 60-pixel white
    // panel.
    top->setFixedHeight(60);
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    auto *bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    bar->addWidget(addToolButton(u"ImCalc"_s, u"Calculadora"_s, pictures::calculator()));
    bar->addWidget(addToolButton(u"ImNotas"_s, u"Bloco de Notas"_s, pictures::notes()));
    bar->addWidget(addToolButton(u"ImCalend"_s, u"Calendário"_s, pictures::calendar()));
    bar->addWidget(addToolButton(u"ImLogOff"_s, u"Troca de Usuário"_s, pictures::logOff()));
    bar->addWidget(addToolButton(u"ImSobre"_s, u"Sobre o Sistema"_s, pictures::about()));
    bar->addWidget(addToolButton(u"ImSaida"_s, u"Saída"_s, pictures::exit()));

    QFont large = font();
    large.setBold(true);
    large.setPointSize(14);
    QPalette navy = top->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    auto *dateLabel = new QLabel(u"Data"_s, top);
    dateLabel->setFont(large);
    dateLabel->setPalette(navy);
    bar->addSpacing(12);
    bar->addWidget(dateLabel);
    // The working date; its changes reach m_context.DtaTrab through the connections at the end of
    // this method.
    GDtaTrab = new QDateEdit(top);
    GDtaTrab->setObjectName(u"GDtaTrab"_s);
    GDtaTrab->setCalendarPopup(true);
    GDtaTrab->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    GDtaTrab->setDisplayFormat(u"dd/MM/yyyy"_s);
    GDtaTrab->setFont(large);
    GDtaTrab->setPalette(navy);
    bar->addWidget(GDtaTrab);
    bar->addStretch();
    auto *logo = new QLabel(top);
    logo->setObjectName(u"Logo"_s);
    logo->setFixedSize(63, 58);
    logo->setPixmap(pictures::logo(QSize(58, 58)));
    logo->setAlignment(Qt::AlignCenter);
    bar->addWidget(logo);
    layout->addWidget(top);

    ImgFrente = new BackgroundView(central);
    ImgFrente->setObjectName(u"ImgFrente"_s);
    ImgFrente->setPicture(pictures::background(QSize(846, 340)));
    layout->addWidget(ImgFrente, 1);

    Gauge1 = new QProgressBar(central);
    Gauge1->setObjectName(u"Gauge1"_s);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(12);
    Gauge1->setStyleSheet(u"QProgressBar::chunk { background: navy; }"_s);
    Gauge1->hide();
    layout->addWidget(Gauge1);
    setCentralWidget(central);

    auto *status = new QStatusBar(this);
    status->setObjectName(u"StatusBar1"_s);
    status->setSizeGripEnabled(false);
    // Six panels, used by index elsewhere: 0 version, 1 user, 2 owner name, 3 database path, 4 and
    // 5 fixed "***". The code uses m_panels.at with these indices, so the count must stay six.
    for (int width : {250, 150, 150, 200, 100, 10}) {
        auto *panel = new QLabel(status);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel);
        m_panels << panel;
    }
    m_panels.at(4)->setText(u"***"_s);
    m_panels.at(5)->setText(u"***"_s);
    setStatusBar(status);

    // 455 pixels for the content plus whatever the menu bar and status bar ask for, so the central
    // area keeps its size under any style.
    resize(846, 455 + menuBar()->sizeHint().height() + status->sizeHint().height());

    // Both signals keep DtaTrab in step: dateChanged on every change, editingFinished once typing
    // ends.
    connect(
        GDtaTrab, &QDateEdit::dateChanged, this, [this](QDate date) { m_context.DtaTrab = date; });
    connect(GDtaTrab, &QDateEdit::editingFinished, this,
        [this] { m_context.DtaTrab = GDtaTrab->date(); });
    // The menu registry capture runs from here once the registry exists.
    connect(ImgFrente, &BackgroundView::doubleClicked, this, [] {});
}

QToolButton *TFPrincipal::addToolButton(const QString &name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(40, 40));
    button->setFixedSize(60, 53);
    button->setAutoRaise(true);
    // name and button are captured by value because the lambda outlives this call. Each branch may
    // block in a modal window, so the guard below runs only after that window returns.
    connect(button, &QToolButton::clicked, this, [this, name, button] {
        // The window opened meanwhile took the mouse: a button the cursor
        // has left is told so, instead of staying drawn as hovered.
        const auto leftBehind = qScopeGuard([button = QPointer<QToolButton>(button)] {
            // QPointer covers the case where the button was destroyed while the branch ran.
            if (button && !button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(button, &leave);
                button->setAttribute(Qt::WA_UnderMouse, false);
                button->update();
            }
        });
        // Dispatch by object name; a name not listed here does nothing.
        if (name == u"ImCalc"_s)
            startFirstAvailable(kCalculators);
        else if (name == u"ImNotas"_s)
            startFirstAvailable(kEditors);
        else if (name == u"ImCalend"_s)
            TFCalendario(this).exec();
        else if (name == u"ImLogOff"_s)
            TrocaUsuario();
        else if (name == u"ImSobre"_s)
            openAbout();
        else if (name == u"ImSaida"_s)
            close();
    });
    return button;
}

void TFPrincipal::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);
    QHash<QString, QMenu *> submenus;
    for (const MenuEntry &entry : kMenu) {
        const QString name = QString::fromLatin1(entry.name);
        const QString caption = QString::fromUtf8(entry.caption);
        // Whether any entry names this one as its parent; checked over the whole table, so this
        // part does not depend on order.
        const bool isSubmenu = std::any_of(std::begin(kMenu), std::end(kMenu),
            [&](const MenuEntry &e) { return e.parent && name == QString::fromLatin1(e.parent); });
        QAction *action = nullptr;
        if (isSubmenu) {
            QMenu *menu = bar->addMenu(caption);
            menu->setObjectName(name);
            submenus.insert(name, menu);
            action = menu->menuAction();
        } else if (entry.parent) {
            // submenus.value returns null for a parent not yet built, hence the ordering rule on
            // kMenu.
            action = submenus.value(QString::fromLatin1(entry.parent))->addAction(caption);
        } else {
            action = bar->addAction(caption);
        }
        action->setObjectName(name);
        if (!isSubmenu) {
            // On the menu bar itself a picture would replace the caption.
            if (entry.parent)
                action->setIcon(
                    name == u"PesqLivros1"_s ? pictures::internetSearch() : pictures::menuItem());
            // Every leaf action, on the bar or inside a submenu, goes through runMenuEntry.
            connect(action, &QAction::triggered, this, [this, name] { runMenuEntry(name); });
        }
        // m_menu holds every action by component name, submenu headings included.
        m_menu.insert(name, action);
    }

    // Entries without an opener registered here reach the information message in runMenuEntry.
    setScreenOpener(u"MnPBBag011001"_s, [this] { CadastroDeEmpresa(); });
    setScreenOpener(u"Funcionrios1"_s, [this] { registers::openEmployees(m_context, this); });
    setScreenOpener(u"Livros1"_s, [this] { collection::openCatalogue(m_context, this); });
    setScreenOpener(u"Leitores1"_s, [this] { registers::openReaders(m_context, this); });
    setScreenOpener(u"Autores1"_s, [this] { registers::openAuthors(m_context, this); });
    setScreenOpener(u"Editoras1"_s, [this] { registers::openPublishers(m_context, this); });
    setScreenOpener(
        u"ClassificaoLiterria1"_s, [this] { registers::openLiteraryClasses(m_context, this); });
    // The desk: each list opens its entry screen on the loan chosen in it.
    setScreenOpener(u"Emprestimos1"_s, [this] {
        // openLoanRegister receives a callback that builds the entry screen for the chosen loan;
        // the screen is shown only when open() succeeds with the novo flag and the sequence passed
        // on.
        circulation::openLoanRegister(
            m_context, this, [this](QWidget *parent, bool novo, qint64 sequencia) {
                circulation::TFCadEmprest1 entry(m_context, parent);
                if (entry.open(novo, sequencia))
                    entry.exec();
            });
    });
    setScreenOpener(u"Devolues1"_s, [this] {
        circulation::openReturnList(
            m_context, this, [this](QWidget *parent, bool, qint64 sequencia) {
                // The return and renewal callbacks ignore the flag and open by sequence only.
                circulation::TFCadDevol1 entry(m_context, parent);
                if (entry.open(sequencia))
                    entry.exec();
            });
    });
    setScreenOpener(u"Renovaes1"_s, [this] {
        circulation::openRenewalList(
            m_context, this, [this](QWidget *parent, bool, qint64 sequencia) {
                circulation::TFCadRenov1 entry(m_context, parent);
                if (entry.open(sequencia))
                    entry.exec();
            });
    });
    setScreenOpener(u"Reservas1"_s, [this] {
        circulation::openReservationList(
            m_context, this, [this](QWidget *parent, bool novo, qint64 codReserva) {
                circulation::TFCadReserva1 entry(m_context, parent);
                if (entry.open(novo, codReserva))
                    entry.exec();
            });
    });
    setScreenOpener(u"MenuItem3"_s, [this] {
        // Works on the user code of the current session, set by ControlaAcesso.
        access::TFZEL_TrocaSenha screen(FDConnection(), m_context.session.CodigoDoUsuario, this);
        screen.exec();
    });
    setScreenOpener(u"LogOff2"_s, [this] { TrocaUsuario(); });
    setScreenOpener(u"MenuItem4"_s, [this] { openAbout(); });
}

void TFPrincipal::setScreenOpener(const QString &menuName, std::function<void()> opener)
{
    // A later call for the same name replaces the earlier opener.
    m_openers.insert(menuName, std::move(opener));
}

// Checks run in this order: the users-and-passwords entry is silently ignored unless the session
// is Master; entries in kNeedInstitution go through the institution check; the rest call their
// opener, or show an information message if none is registered.
void TFPrincipal::runMenuEntry(const QString &name)
{
    if (name == u"ControledeUsurioseSenhas1"_s && !m_context.session.Master)
        return;
    if (kNeedInstitution.contains(name)) {
        openWithInstitutionCheck(name);
        return;
    }
    const auto opener = m_openers.value(name);
    if (!opener) {
        messages().information(u"Esta opção ainda não está disponível nesta versão."_s);
        return;
    }
    opener();
}

void TFPrincipal::openWithInstitutionCheck(const QString &name)
{
    // When the check returns false, including after a database error, the registration screen
    // opens first; the opener then runs whatever came of the registration.
    if (!VerCadEmpresa())
        CadastroDeEmpresa();
    const auto opener = m_openers.value(name);
    if (!opener) {
        messages().information(u"Esta opção ainda não está disponível nesta versão."_s);
        return;
    }
    opener();
}

bool TFPrincipal::VerCadEmpresa()
{
    try {
        // A DbError becomes an error message and false, which the caller treats like an
        // unregistered institution.
        return registers::checkInstitutionAsking(FDConnection(), m_context.session.VNomeDoOperador);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
}

void TFPrincipal::CadastroDeEmpresa()
{
    registers::TFCadEmpresa screen(
        FDConnection(), m_context.DirHist, configSearchFolders(m_context.DirAplic), this);
    // A confirmed background is shown at once.
    connect(
        &screen, &registers::TFCadEmpresa::backgroundSaved, ImgFrente, &BackgroundView::setPicture);
    screen.exec();
    // After the modal screen closes, the caption and panel 2 take up any new name.
    refreshInstitution();
}

bool TFPrincipal::readInstitution()
{
    // The row the reports take the logo from, and the name that Dono shows.
    try {
        const QSqlDatabase db = FDConnection();
        db::Transaction transaction(db);
        // Only the row with COD_EMPRESA=1 is read; no row leaves institution as an empty record.
        QSqlQuery query = db::run(db, u"Select * from EMPRESAS Where COD_EMPRESA=1"_s);
        m_context.institution = query.next() ? query.record() : QSqlRecord();
        // On a DbError the commit is skipped and the transaction object leaves scope uncommitted.
        transaction.commit();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    // Dono changes only for a non-empty record with a non-null RAZAO_SOCIAL; otherwise it keeps
    // its value, "Biblioteca" at first.
    if (!m_context.institution.isEmpty()
        && !m_context.institution.value(u"RAZAO_SOCIAL"_s).isNull())
        m_context.Dono = m_context.institution.value(u"RAZAO_SOCIAL"_s).toString();
    return true;
}

void TFPrincipal::refreshInstitution()
{
    // The caption and the status bar follow a registration at once.
    if (!readInstitution())
        return;
    m_panels.at(2)->setText(m_context.Dono);
    setWindowTitle(captionFor(m_context.Dono));
}

void TFPrincipal::openAbout()
{
    // Panel 0 holds the "VERSÃO: ..." text set by FormShow, passed on as the version line.
    TFSobre about(m_context.Dono, m_panels.at(0)->text(), m_context.DirAplic, this);
    about.exec();
}

void TFPrincipal::startFirstAvailable(const QStringList &programs)
{
    // Stops at the first program found; if none is installed, nothing starts and no message is
    // shown.
    for (const QString &program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
}

QString TFPrincipal::statusText(int panel) const
{
    // QList::value gives null for an index outside 0 to 5, so a bad index returns an empty string
    // instead of failing.
    return m_panels.value(panel) ? m_panels.at(panel)->text() : QString();
}

void TFPrincipal::requestTerminate()
{
    // Later calls return here, so ControlaAcesso and showEvent in the same show queue only one
    // quit. The quit is queued on the event loop, not run inside the caller.
    if (m_terminate)
        return;
    m_terminate = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show; later shows skip it.
    if (m_shown)
        return;
    m_shown = true;
    if (!FormShow())
        requestTerminate();
}

bool TFPrincipal::FormShow()
{
    // Without the main connection, showEvent asks to quit; the startup notices were already shown
    // by runStartup.
    if (!isConnected())
        return false;

    // Session and workstation data are reset before the login so nothing from an earlier state
    // carries into ControlaAcesso.
    m_context.CLivro = 0;
    m_context.CBarra.clear();
    m_context.session = access::SessionIdentity();
    m_context.NomeNetHost.clear();
    m_context.NomeNetUser.clear();
    SaidaAcesso = false;
    m_context.Cod_Executavel = 1;
    m_context.Nom_Exec1 = m_context.Sistema;
    m_context.Nom_Exec2 = m_context.Sistema;

    // ControlaAcesso may set SaidaAcesso or request termination; the entry is logged only when
    // neither happened. The steps after that still run either way, since the quit is only queued.
    ControlaAcesso();
    // The menu grants are applied here once the permission registry exists.
    if (!SaidaAcesso && !m_terminate)
        RegEntrada();

    m_context.Versao = versionText();
    // Must come before the panels and the title below, which read the Dono it sets.
    loadInstitution();
    m_panels.at(0)->setText(u"VERSÃO: "_s + m_context.Versao);
    refreshSessionPanels();
    // The database path is cut to its first 50 characters for panel 3.
    m_panels.at(3)->setText(m_startup.databasePath.left(50));
    setWindowTitle(captionFor(m_context.Dono));
    screens::InputBlocker::release();

    // The working date starts as today; setDate also fires dateChanged, which writes the same
    // value back.
    m_context.DtaTrab = QDate::currentDate();
    GDtaTrab->setDate(m_context.DtaTrab);
    loadParameters();
    return true;
}

void TFPrincipal::refreshSessionPanels()
{
    m_panels.at(1)->setText(access::userStatusText(m_context.session));
    m_panels.at(2)->setText(m_context.Dono);
}

void TFPrincipal::ControlaAcesso()
{
    const QSqlDatabase db = FDConnection();
    try {
        // A failure here is only reported; the login still goes ahead.
        access::alignAccessSequences(db);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    // Defaults before login: user code 1 and no employee. When no login is required, this user
    // code is the one whose session is loaded.
    m_context.session.CodigoDoUsuario = 1;
    m_context.session.CodFun = 0;
    m_context.session.NomeFun = QString::fromUtf8(access::kNoEmployee);

    try {
        if (access::loginRequired(db)) {
            access::TFZEL_Acesso login(db, this);
            login.exec();
            if (login.saidaAcesso())
                SaidaAcesso = true;
            // A non-zero VUSUARIO replaces the default user code 1; zero, when the dialog ends
            // without a user, asks the program to quit.
            if (login.VUSUARIO != 0)
                m_context.session.CodigoDoUsuario = login.VUSUARIO;
            else
                requestTerminate();
        }
        if (m_terminate)
            return;
        // An empty result also ends the program; otherwise the loaded session replaces the
        // defaults entirely.
        const auto loaded = access::loadSession(db, m_context.session.CodigoDoUsuario);
        if (!loaded) {
            requestTerminate();
            return;
        }
        m_context.session = *loaded;
    } catch (const db::DbError &e) {
        messages().error(e.message());
        requestTerminate();
    }
}

void TFPrincipal::TrocaUsuario()
{
    // Runs the same login as at start, so cancelling it here also quits the program; the panels
    // then show the new user.
    ControlaAcesso();
    refreshSessionPanels();
    screens::InputBlocker::release();
}

void TFPrincipal::RegEntrada()
{
    const access::Workstation workstation = access::currentWorkstation();
    // Kept so RegSaida writes the same ip, host and user as the entry record.
    m_entryIp = workstation.ip;
    m_context.NomeNetHost = workstation.host;
    m_context.NomeNetUser = workstation.user;
    try {
        access::writeSessionLog(
            FDConnection(), u"E"_s, m_context.session, workstation, QTime::currentTime());
        m_entryRecorded = true;
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

void TFPrincipal::RegSaida()
{
    try {
        access::writeSessionLog(FDConnection(), u"S"_s, m_context.session,
            {m_entryIp, m_context.NomeNetHost, m_context.NomeNetUser}, QTime::currentTime());
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

void TFPrincipal::closeEvent(QCloseEvent *event)
{
    // The exit record is written only for a session that was started: connected, first show done
    // and no quit pending. The close is always accepted.
    if (isConnected() && m_shown && !m_terminate)
        RegSaida();
    event->accept();
    QMainWindow::closeEvent(event);
}

void TFPrincipal::loadInstitution()
{
    if (!readInstitution())
        return;
    // Both pictures come as raw bytes from the record readInstitution just loaded; empty bytes
    // mean none is stored.
    const QByteArray background = m_context.institution.value(u"IMGFUNDO"_s).toByteArray();
    const QByteArray logo = m_context.institution.value(u"IMGLOGO"_s).toByteArray();

    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        // Fails on an open error or a short write, and reports the file's error text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size()) {
            messages().error(
                u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, file.errorString()));
            return false;
        }
        return true;
    };
    if (!background.isEmpty()) {
        // Only JPEG is accepted; an invalid picture stops here, so the logo below is not written
        // either.
        const QImage picture = QImage::fromData(background, "JPEG");
        if (picture.isNull()) {
            messages().error(
                u"A imagem de fundo gravada no cadastro da empresa não é uma imagem JPEG "
                u"válida e não será mostrada."_s);
            return;
        }
        ImgFrente->setPicture(QPixmap::fromImage(picture));
        // DirHist is joined without a separator, so it must end with one. A failed write also
        // skips the logo.
        if (!writeFile(m_context.DirHist + u"ImgFrente.jpg"_s, background))
            return;
    }
    if (!logo.isEmpty())
        writeFile(m_context.DirHist + u"ImgLogo.jpg"_s, logo);
}

void TFPrincipal::loadParameters()
{
    const QSqlDatabase db = FDConnection();
    // Aspas is cleared first, so a database error or a NULL value leaves it empty.
    m_context.Aspas.clear();
    try {
        db::Transaction transaction(db);
        const QVariant aspas
            = db::scalar(db, u"Select ASPAS_SIMPLES from PARAMETROS Where NUMERO1=1"_s);
        transaction.commit();
        if (!aspas.isNull())
            m_context.Aspas = aspas.toString();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

} // namespace livrana::app
