#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

namespace livrana::access {

// The login screen. After it closes, VUSUARIO holds the user who logged in
// (0 when nobody did) and saidaAcesso() tells whether it was left with "&Saída".
class TFZEL_Acesso : public QDialog
{
    Q_OBJECT

public:
    explicit TFZEL_Acesso(QSqlDatabase db, QWidget *parent = nullptr);

    int VUSUARIO = 0;
    bool saidaAcesso() const { return m_saida; }
    int failedAttempts() const { return m_failures; }

    QLineEdit *GUsu;
    QLineEdit *GSen;
    QPushButton *BConf;
    QPushButton *BSai;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BConfClick();
    void BSaiClick();

    QSqlDatabase m_db;
    int m_failures = 0;
    bool m_saida = false;
};

} // namespace livrana::access
