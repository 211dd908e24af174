#pragma once

#include "access/Session.h"
#include "access/SessionContext.h"
#include "access/SessionLog.h"
#include "db/Configuration.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <functional>

class QAction;
class QDateEdit;
class QLabel;
class QProgressBar;
class QToolButton;

namespace livrana::app {

class BackgroundView;

// The main window: owns the one connection, the session and the fields every
// screen reads, carries the menu from which the screens are opened, and
// records the session's entry and exit.
class TFPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFPrincipal(QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // The creation step: directories, configuration file, connection.
    void FormCreate();
    // The show step, run once when the window is first shown. Returns false
    // when there is no connection and the program must end.
    bool FormShow();

    // Login and session set-up; may ask the program to end.
    void ControlaAcesso();
    // Change of user: a new login, then the status bar.
    void TrocaUsuario();
    void RegEntrada();
    void RegSaida();
    // The institution check: true when the institution is registered and
    // complete; may ask about the sample row and report what is missing.
    bool VerCadEmpresa();
    // Opens the institution registration.
    void CadastroDeEmpresa();

    QSqlDatabase FDConnection() const;
    bool isConnected() const;
    // True once something asked the program to end (a login without a user).
    bool terminateRequested() const { return m_terminate; }

    // The menu entry or submenu of that component name.
    QAction *menuAction(const QString &name) const { return m_menu.value(name); }
    QString statusText(int panel) const;
    // The institution row as read by the show step (empty when missing).
    const QSqlRecord &institution() const { return m_context.institution; }
    // The session the screens are opened with.
    access::SessionContext &context() { return m_context; }
    const access::SessionContext &context() const { return m_context; }

    // Screens register how they are opened from a menu entry.
    void setScreenOpener(const QString &menuName, std::function<void()> opener);

    bool SaidaAcesso = false;

    QDateEdit *GDtaTrab = nullptr;
    BackgroundView *ImgFrente = nullptr;
    QProgressBar *Gauge1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildMenu();
    QToolButton *addToolButton(const QString &name, const QString &hint, const QIcon &icon);
    void requestTerminate();
    void refreshSessionPanels();
    void loadInstitution();
    void refreshInstitution();
    bool readInstitution();
    void loadParameters();
    void runMenuEntry(const QString &name);
    void openWithInstitutionCheck(const QString &name);
    void openAbout();
    void startFirstAvailable(const QStringList &programs);

    db::StartupState m_startup;
    bool m_shown = false;
    bool m_terminate = false;
    bool m_entryRecorded = false;
    QString m_entryIp;
    access::SessionContext m_context;
    QHash<QString, QAction *> m_menu;
    QHash<QString, std::function<void()>> m_openers;
    QList<QLabel *> m_panels;
};

} // namespace livrana::app
