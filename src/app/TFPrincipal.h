#pragma once

#include "Startup.h"

#include <QMainWindow>
#include <QSqlDatabase>

namespace livrana::app {

// The main window: owns the one connection and the fields every screen reads.
class TFPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFPrincipal(QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // The creation step: directories, configuration file, connection. Run by
    // the constructor; public so that it can be run again.
    void FormCreate();
    // The show step, run once when the window is first shown. Returns false
    // when there is no connection and the program must end.
    bool FormShow();

    QSqlDatabase FDConnection() const;
    bool isConnected() const;

    QString Sistema;
    QString DirAplic;
    QString DirHist;
    QString Dono;

    const StartupState &startupState() const { return m_startup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    StartupState m_startup;
    bool m_shown = false;
};

} // namespace livrana::app
