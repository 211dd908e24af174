#include "TFCadLivros1.h"

#include "collection/Catalogue.h"
#include "collection/TitleRecord.h"
#include "screens/MessageService.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Text.h"
#include "db/Transaction.h"
#include "screens/DateField.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace livrana::collection {

TFCadLivros1::TFCadLivros1(QSqlDatabase db, const QString &aspas, QWidget *parent)
    : EditScreen(std::move(db), u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, KeyKind::Database, parent)
    , m_aspas(aspas)
{
    setObjectName(u"FCadLivros1"_s);
    setWindowTitle(kTitleEditCaption);
    Entries languages, authors, classes, publishers;
    try {
        db::Transaction transaction(m_db);
        db::alignSequence(m_db, u"GEN_LIVROS"_s, u"COD_LIVRO"_s, u"BIBL_LIVROS"_s);
        transaction.commit();
        languages = codeEntries(u"Select COD_IDIOMA,IDIOMA from IDIOMAS order By IDIOMA"_s);
        authors = codeEntries(u"Select COD_AUTOR,NOM_AUTOR from AUTORES order By NOM_AUTOR"_s);
        classes = codeEntries(
            u"Select COD_CLASSLIT,NOM_CLASS from CLASSLITERARIA order By NOM_CLASS"_s);
        publishers = codeEntries(
            u"Select COD_EDITORA,NOM_EDITORA from EDITORAS order By NOM_EDITORA"_s);
        db::Transaction widths(m_db);
        m_widths = db::characterWidths(m_db, m_table);
        widths.commit();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }

    GCod = addNumber(u"Código"_s, u"GCod"_s, u"COD_LIVRO"_s, 999999, u"000000"_s);
    GCod->setEnabled(false);
    GBar = addText(u"Código de Barras"_s, u"GBar"_s, u"COD_BARRAS"_s);
    GISBN = addText(u"ISBN"_s, u"GISBN"_s, u"ISBN"_s);
    GCDD = addText(u"CDD"_s, u"GCDD"_s, u"CDD"_s);
    GAtivo = addChoice(u"Ativo"_s, u"GAtivo"_s, u"ATIVO"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GTit = addText(u"Título do Livro"_s, u"GTit"_s, u"NOME"_s);
    GSub = addText(QString(), u"GSub"_s, u"SUBTITULO"_s);
    GAss = addText(u"Assunto"_s, u"GAss"_s, u"ASSUNTO"_s);
    GTip = addChoice(u"Tipo"_s, u"GTip"_s, u"TIPO"_s,
                     {{u"Livro"_s, u"L"_s}, {u"CD"_s, u"C"_s}, {u"DVD"_s, u"D"_s},
                      {u"Apostila"_s, u"A"_s}, {u"Fita"_s, u"F"_s}});
    GAutor = addChoice(u"Autor"_s, u"GAutor"_s, u"COD_AUTOR"_s, authors);
    GClass = addChoice(u"Classificação Literária"_s, u"GClass"_s, u"COD_CLASSLIT"_s, classes);
    GEditora = addChoice(u"Editora"_s, u"GEditora"_s, u"COD_EDITORA"_s, publishers);
    GEdicao = addText(u"Data da Edição"_s, u"GEdicao"_s, u"EDICAO_DT"_s);
    GPag = addNumber(u"Páginas"_s, u"GPag"_s, u"QPAGINAS"_s, 999999);
    GIdioma = addChoice(u"Idioma"_s, u"GIdioma"_s, u"COD_IDIOMA"_s, languages);
    GDias = addNumber(u"Dias para Devolução"_s, u"GDias"_s, u"DIASDEVOL"_s, 999, u"00"_s);
    GQtd = addNumber(u"Qtd.Exemplares"_s, u"GQtd"_s, u"QTD_EXEMPLARES"_s, 999, u"00"_s);
    GDtAq = addDate(u"Dt.Aquisição"_s, u"GDtAq"_s, u"DT_AQUISICAO"_s);
    GTombo = addNumber(u"Tombo"_s, u"GTombo"_s, u"TOMBO"_s, 999999);
    GLocal = addText(u"Local"_s, u"GLocal"_s, u"LOCAL"_s);
    BConf = addConfirm();
    for (QWidget *field : {static_cast<QWidget *>(GTit), static_cast<QWidget *>(GBar),
                           static_cast<QWidget *>(GDias), static_cast<QWidget *>(GQtd)})
        field->installEventFilter(this);
}

TFCadLivros1::Entries TFCadLivros1::codeEntries(const QString &sql)
{
    Entries entries;
    db::Transaction transaction(m_db);
    QSqlQuery query = db::run(m_db, sql);
    while (query.next())
        entries.append({query.value(1).toString(), QString::number(query.value(0).toLongLong())});
    query.finish();
    transaction.commit();
    return entries;
}

bool TFCadLivros1::open(bool novo, const QVariant &key)
{
    if (novo) {
        openNew();
        return true;
    }
    if (!openExisting(key))
        return false;
    GTit->setFocus();
    return true;
}

void TFCadLivros1::Novo()
{
    EditScreen::Novo();
    for (const auto &[column, value] : newTitleDefaults(QDate::currentDate()))
        setValue(column, value);
    GBar->setFocus();
}

bool TFCadLivros1::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a field because an exit check pulled the focus back elsewhere
    // runs no check of its own: two failing checks would trade the focus
    // for ever.
    if (event->type() == QEvent::FocusOut && !m_refocusing) {
        if (watched == GTit)
            GTitExit();
        else if (watched == GBar)
            GBarExit();
        else if (watched == GDias)
            GDiasExit();
        else if (watched == GQtd)
            GQtdExit();
    }
    return EditScreen::eventFilter(watched, event);
}

// Focus moves back once the focus change under way has ended.
void TFCadLivros1::refocus(QWidget *field)
{
    QTimer::singleShot(0, field, [this, field] {
        m_refocusing = true;
        field->setFocus();
        m_refocusing = false;
    });
}

void TFCadLivros1::GTitExit()
{
    const QString cleaned = cleanTitle(GTit->text(), m_aspas);
    if (cleaned != GTit->text())
        setValue(u"NOME"_s, cleaned);
    if (!titleInformed(cleaned)) {
        messages().error(kTitleTooShort);
        refocus(GTit);
    }
}

void TFCadLivros1::GBarExit()
{
    const QString digits = SoNum(GBar->text());
    if (digits != GBar->text())
        setValue(u"COD_BARRAS"_s, digits);
    BarcodeVerdict verdict = BarcodeVerdict::Empty;
    try {
        db::Transaction transaction(m_db);
        verdict = checkBarcode(m_db, digits, value(u"COD_LIVRO"_s).toLongLong());
        transaction.commit();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    switch (verdict) {
    case BarcodeVerdict::Empty:
        return;
    case BarcodeVerdict::WrongLength:
        messages().information(kBarcodeNot13);
        refocus(GBar);
        return;
    case BarcodeVerdict::Taken:
        messages().information(kBarcodeTaken);
        refocus(GBar);
        break;
    case BarcodeVerdict::Free:
        break;
    }
    if (GISBN->text().isEmpty())
        setValue(u"ISBN"_s, isbnFromBarcode(digits));
}

void TFCadLivros1::GDiasExit()
{
    setValue(u"DIASDEVOL"_s, clampDays(GDias->text()));
}

void TFCadLivros1::GQtdExit()
{
    setValue(u"QTD_EXEMPLARES"_s, clampCopies(GQtd->text()));
}

bool TFCadLivros1::checks()
{
    const QString title = cleanTitle(GTit->text(), m_aspas);
    if (!titleInformed(title)) {
        messages().error(kTitleTooShort);
        return false;
    }
    const struct
    {
        QComboBox *field;
        QString column;
        QString message;
    } required[] = {
        {GAutor, u"COD_AUTOR"_s, kAuthorMissing},
        {GClass, u"COD_CLASSLIT"_s, kClassMissing},
        {GEditora, u"COD_EDITORA"_s, kPublisherMissing},
        {GIdioma, u"COD_IDIOMA"_s, kLanguageMissing},
    };
    for (const auto &check : required) {
        bool ok = false;
        const qlonglong code = value(check.column).toLongLong(&ok);
        if (!ok || code <= 0 || check.field->currentIndex() < 0) {
            messages().error(check.message);
            check.field->setFocus();
            return false;
        }
    }
    // What is saved: the cleaned title, the period and the copies within
    // their limits (also when their fields were never left), and the chosen
    // names in the text columns that the catalogue searches and lists.
    if (title != GTit->text())
        setValue(u"NOME"_s, title);
    setValue(u"DIASDEVOL"_s, clampDays(GDias->text()));
    setValue(u"QTD_EXEMPLARES"_s, clampCopies(GQtd->text()));
    const std::pair<QString, QComboBox *> names[] = {{u"AUTOR"_s, GAutor},
                                                     {u"GENERO"_s, GClass},
                                                     {u"EDITORA"_s, GEditora},
                                                     {u"IDIOMA"_s, GIdioma}};
    for (const auto &[column, field] : names)
        setValue(column, db::cutToWidth(field->currentText(), m_widths.value(column, 50)));
    return true;
}

void TFCadLivros1::saveDependents(const QVariant &key)
{
    completeCopies(m_db, key.toLongLong(), value(u"QTD_EXEMPLARES"_s).toLongLong(),
                   value(u"ATIVO"_s).toString());
}

} // namespace livrana::collection
