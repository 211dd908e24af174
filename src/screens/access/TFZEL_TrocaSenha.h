#pragma once

#include "access/PasswordChange.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;

namespace livrana::access {

// The logged-in user changes the own password. The user is the one whose code
// the screen was opened with; the name and the login are only shown.
class TFZEL_TrocaSenha : public QDialog
{
    Q_OBJECT

public:
    TFZEL_TrocaSenha(QSqlDatabase db, int codigoDoUsuario, QWidget *parent = nullptr);

    int codUsuario() const { return m_codUsuario; }

    QLabel *LNome = nullptr;
    QLineEdit *GUsu = nullptr;
    QLineEdit *GSen = nullptr;
    QPushButton *BConf = nullptr;
    QPushButton *BSai = nullptr;

public Q_SLOTS:
    void confirmar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadFields();
    void backToPassword();

    QSqlDatabase m_db;
    const int m_codUsuario;
};

} // namespace livrana::access
