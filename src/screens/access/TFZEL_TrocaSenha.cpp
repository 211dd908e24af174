/*
 * Lets a user set a new password. On each showing, the name, login and current password of the
 * user with the given code are read into the fields, and the cursor goes to the selected password.
 * Confirm hands the login and the typed password to changePassword and turns each result into a
 * message. Only a saved password closes the dialog; every other outcome, or a database error,
 * returns the cursor to the password for another try.
 */
#include "TFZEL_TrocaSenha.h"

#include "db/DbError.h"
#include "screens/EnterNavigation.h"
#include "screens/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::access {

TFZEL_TrocaSenha::TFZEL_TrocaSenha(QSqlDatabase db, int codigoDoUsuario, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_codUsuario(codigoDoUsuario)
{
    setObjectName(u"FZEL_TrocaSenha"_s);
    setWindowTitle(u"Troca Senha"_s);
    resize(311, 171);

    LNome = new QLabel(this);
    LNome->setObjectName(u"LNome"_s);
    QFont nameFont = LNome->font();
    nameFont.setBold(true);
    LNome->setFont(nameFont);

    GUsu = new QLineEdit(this);
    GUsu->setObjectName(u"GUsu"_s);
    // The login is only shown; the disabled field takes no focus and is left out of the Enter
    // order.
    GUsu->setEnabled(false);
    auto *usuLabel = new QLabel(u"Usuário"_s, this);
    usuLabel->setBuddy(GUsu);

    // No length limit here: a password too long is refused with a message
    // instead of being cut while typed.
    GSen = new QLineEdit(this);
    GSen->setObjectName(u"GSen"_s);
    GSen->setEchoMode(QLineEdit::Password);
    // A password shows as asterisks, not the style's bullets.
    GSen->setStyleSheet(u"lineedit-password-character: 42;"_s);
    auto *senLabel = new QLabel(u"Nova Senha"_s, this);
    senLabel->setBuddy(GSen);

    BConf = new QPushButton(u"&Confirma"_s, this);
    BConf->setObjectName(u"BConf"_s);
    connect(BConf, &QPushButton::clicked, this, &TFZEL_TrocaSenha::confirmar);
    BSai = new QPushButton(u"&Saída"_s, this);
    BSai->setObjectName(u"BSai"_s);
    connect(BSai, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(LNome, 0, 0, 1, 2);
    fields->addWidget(usuLabel, 1, 0);
    fields->addWidget(GUsu, 1, 1);
    fields->addWidget(senLabel, 2, 0);
    fields->addWidget(GSen, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BConf);
    buttons->addWidget(BSai);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    setTabOrder(GSen, BConf);
    setTabOrder(BConf, BSai);
    // Enter walks from the password to the buttons; on a button it presses it.
    new screens::EnterNavigation(this, {GSen, BConf, BSai});
}

void TFZEL_TrocaSenha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloaded at every showing, so a reopened dialog drops what was typed before.
    loadFields();
    backToPassword();
}

void TFZEL_TrocaSenha::loadFields()
{
    UserLogin user;
    try {
        // On a database error the default UserLogin stays and its values fill the fields.
        user = loadUser(m_db, m_codUsuario);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    LNome->setText(user.nome);
    GUsu->setText(user.login);
    // The current password fills the field masked; backToPassword selects it so typing replaces
    // it.
    GSen->setText(user.senha);
}

void TFZEL_TrocaSenha::backToPassword()
{
    GSen->setFocus(Qt::OtherFocusReason);
    GSen->selectAll();
}

void TFZEL_TrocaSenha::confirmar()
{
    try {
        // The login is read back from the field, which loadFields filled from the stored user.
        switch (changePassword(m_db, m_codUsuario, GUsu->text(), GSen->text())) {
        case PasswordResult::Saved:
            messages().information(u"Nova senha gravada !!!"_s);
            // Returns so a saved password does not reach backToPassword.
            accept();
            return;
        case PasswordResult::Empty:
            messages().information(u"Atenção: Senha inválida !!!"_s);
            break;
        case PasswordResult::TooLong:
            messages().error(u"A senha pode ter no máximo %1 caracteres."_s.arg(kPasswordWidth));
            break;
        case PasswordResult::UserMissing:
            messages().error(u"Usuário não encontrado."_s);
            break;
        }
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    // Reached after a refusal or a database error: the password is selected again for retyping.
    backToPassword();
}

} // namespace livrana::access
