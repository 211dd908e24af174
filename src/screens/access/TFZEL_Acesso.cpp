/*
 * Shows a fixed-size login dialog that checks the typed user and password against the database and
 * keeps the result in VUSUARIO. Each time it is shown, it resets the failure count and asks
 * prepareUsers whether the users were just prepared; if so, the login to use is announced and
 * filled in. Confirm authenticates, and a fourth failure in a row closes the dialog rejected.
 * Saída also rejects but sets the flag saidaAcesso() reports, so the caller can tell the two
 * apart.
 */
#include "TFZEL_Acesso.h"

#include "access/Login.h"
#include "db/DbError.h"
#include "screens/EnterNavigation.h"
#include "screens/InputBlocker.h"
#include "screens/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace livrana::access {

TFZEL_Acesso::TFZEL_Acesso(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , GUsu(new QLineEdit(this))
    , GSen(new QLineEdit(this))
    , BConf(new QPushButton(u"&Confirma"_s, this))
    , BSai(new QPushButton(u"&Saída"_s, this))
    , m_db(std::move(db))
{
    setObjectName(u"FZEL_Acesso"_s);
    setWindowTitle(u"Controle de Acesso"_s);
    setFixedSize(314, 127);
    GUsu->setObjectName(u"GUsu"_s);
    GSen->setObjectName(u"GSen"_s);
    GSen->setEchoMode(QLineEdit::Password);
    // A password shows as asterisks, not the style's bullets.
    GSen->setStyleSheet(u"lineedit-password-character: 42;"_s);
    BConf->setObjectName(u"BConf"_s);
    BSai->setObjectName(u"BSai"_s);
    // Without auto-default the dialog presses no button on Enter; EnterNavigation handles Enter
    // instead.
    BConf->setAutoDefault(false);
    BSai->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"Usuário"_s, this), 0, 0);
    fields->addWidget(GUsu, 0, 1);
    fields->addWidget(new QLabel(u"Senha"_s, this), 1, 0);
    fields->addWidget(GSen, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BConf);
    buttons->addWidget(BSai);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    new screens::EnterNavigation(this, {GUsu, GSen, BConf, BSai});
    connect(BConf, &QPushButton::clicked, this, &TFZEL_Acesso::BConfClick);
    connect(BSai, &QPushButton::clicked, this, &TFZEL_Acesso::BSaiClick);
}

void TFZEL_Acesso::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown before the main window, it is centred on the screen itself.
    if (!parentWidget() && screen())
        move(screen()->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Failures are counted per showing, not for the life of the dialog.
    m_failures = 0;
    try {
        if (prepareUsers(m_db)) {
            const QString second = QString::fromLatin1(kSecondUserLogin);
            messages().information(
                u"Primeira vez!!! Anote e preencha Usuário: [%1] e a Senha: [%1], "
                u"pronto, pode começar!!!"_s.arg(second));
            GUsu->setText(second);
            GSen->clear();
            setWindowTitle(u"Anote Usuário: %1   Senha: %1"_s.arg(second));
        }
    } catch (const db::DbError &e) {
        // A database error is only reported; the dialog still opens for typing.
        messages().error(e.message());
    }
    GUsu->selectAll();
    GUsu->setFocus();
}

void TFZEL_Acesso::BConfClick()
{
    // Cleared first, so a database error leaves nobody logged in.
    VUSUARIO = 0;
    try {
        VUSUARIO = authenticate(m_db, GUsu->text(), GSen->text());
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    if (VUSUARIO == 0) {
        messages().information(u"Atenção: Usuário ou senha inválido !!!"_s);
        // Counts 1 to 3 keep the dialog open; the fourth failure rejects it.
        if (++m_failures > 3) {
            reject();
            return;
        }
        GUsu->setFocus();
        return;
    }
    screens::InputBlocker::block();
    accept();
}

void TFZEL_Acesso::BSaiClick()
{
    m_saida = true;
    reject();
}

} // namespace livrana::access
