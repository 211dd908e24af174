#pragma once

// Institution rows, pictures and the registration screen shared by the tests
// of the registration and of the main window's institution check.

#include "Fixtures.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/registers/TFCadEmpresa.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace livrana::test {

using namespace Qt::StringLiterals;
using registers::TFCadEmpresa;

// A registration that passes every check (CNPJ other than the sample's).
inline QVariantMap completeValues()
{
    return {{u"RAZAO_SOCIAL"_s, u"Escola Municipal Aurora"_s}, {u"FANTASIA"_s, u"EM Aurora"_s},
        {u"ENDERECO"_s, u"Rua das Flores, 12"_s}, {u"BAIRRO"_s, u"Centro"_s},
        {u"CIDADE"_s, u"Campinas"_s}, {u"UF"_s, u"SP"_s}, {u"CEP"_s, u"13010000"_s},
        {u"FONE_1"_s, u"1932221111"_s}, {u"FONE_2"_s, u""_s}, {u"CELULAR"_s, u"19988887777"_s},
        {u"FAX"_s, u""_s}, {u"CPF"_s, u""_s}, {u"CNPJ"_s, u"11444777000161"_s},
        {u"INS_ESTADUAL"_s, u""_s}, {u"E_MAIL"_s, u"escola@aurora.sp.gov.br"_s}};
}

inline const QStringList kTextColumns = {u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"ENDERECO"_s,
    u"BAIRRO"_s, u"CIDADE"_s, u"UF"_s, u"CEP"_s, u"FONE_1"_s, u"FONE_2"_s, u"CELULAR"_s, u"FAX"_s,
    u"CPF"_s, u"CNPJ"_s, u"INS_ESTADUAL"_s, u"E_MAIL"_s};

inline void exec(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    execute(db, sql, binds);
}

// Sets columns of the institution row; an invalid QVariant stores null.
inline void setColumns(const QSqlDatabase &db, const QVariantMap &values)
{
    QStringList assignments;
    db::Binds binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        assignments << it.key() + u" = :"_s + it.key();
        binds.emplace_back(it.key(), it.value().isValid() ? it.value() : db::nullText());
    }
    exec(db, u"update EMPRESAS set "_s + assignments.join(u", "_s) + u" where COD_EMPRESA = 1"_s,
        binds);
}

QVariant stored(const QSqlDatabase &db, const QString &column)
{
    db::Transaction transaction(db);
    const QVariant value
        = db::scalar(db, u"select "_s + column + u" from EMPRESAS where COD_EMPRESA = 1"_s);
    transaction.commit();
    return value;
}

inline QByteArray pictureBytes(const char *format, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Could not write %s", qPrintable(path));
    return path;
}

// Handles every registration screen that shows while it lives: records the
// legal name it shows, runs the step, and closes it if the step did not.
class RegistrationWatcher
{
public:
    explicit RegistrationWatcher(QStringList *events, std::function<void(TFCadEmpresa *)> step = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [events, step] {
            auto *screen = qobject_cast<TFCadEmpresa *>(QApplication::activeModalWidget());
            if (!screen || !screen->isVisible())
                return;
            *events << u"registration:"_s + screen->GNom->text();
            if (step)
                step(screen);
            if (screen->isVisible())
                screen->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace livrana::test
