#include "TFPrincipal.h"

#include "MessageService.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace livrana::app {

TFPrincipal::TFPrincipal(QWidget *parent)
    : QMainWindow(parent)
    , Dono(u"Biblioteca"_s)
{
    setObjectName(u"FPrincipal"_s);
    resize(846, 455);
    FormCreate();
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::FormCreate()
{
    const QString dirAplic = currentDirAplic();
    m_startup = runStartup(dirAplic, configSearchFolders(dirAplic), messages(),
                           QString::fromLatin1(db::kMainConnection));
    Sistema = m_startup.sistema;
    DirAplic = m_startup.dirAplic;
    DirHist = m_startup.dirHist;
}

QSqlDatabase TFPrincipal::FDConnection() const
{
    return db::mainConnection();
}

bool TFPrincipal::isConnected() const
{
    return db::isOpen(QString::fromLatin1(db::kMainConnection));
}

void TFPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!FormShow())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TFPrincipal::FormShow()
{
    if (!isConnected())
        return false;
    try {
        QSqlDatabase db = FDConnection();
        db::Transaction transaction(db);
        const QVariant name =
            db::scalar(db, u"Select RAZAO_SOCIAL from EMPRESAS Where COD_EMPRESA=1"_s);
        transaction.commit();
        if (!name.isNull())
            Dono = name.toString();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    setWindowTitle(u"Sistema de Admin.de Bilbioteca-Zelora ("_s + Dono + u")"_s);
    return true;
}

} // namespace livrana::app
