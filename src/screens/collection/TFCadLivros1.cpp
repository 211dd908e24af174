/*
 * Edits one catalogue title through the EditScreen base. Every field is added bound to a column of
 * the record, which a TitleRegistration shares to apply the title rules. The languages are loaded
 * into their choice up front. Author, class and publisher are NamePickers, listed by pickers() so
 * that loading and checking cover the same three columns. Leaving the title, bar code, days or
 * copies field runs its exit check through the event filter. The prepareRecord, Carrega, checks
 * and writeRecord overrides pass the work to the registration.
 */
#include "TFCadLivros1.h"

#include "collection/TitleRecord.h"
#include "db/DbError.h"
#include "registers/CodeTables.h"
#include "screens/DateField.h"
#include "screens/MessageService.h"
#include "screens/NamePicker.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace livrana::collection {

TFCadLivros1::TFCadLivros1(QSqlDatabase db, const QString &aspas, QWidget *parent)
    : EditScreen(TitleRegistration::newRecord(db), parent)
    , m_registration(record(), aspas)
{
    setObjectName(u"FCadLivros1"_s);
    setWindowTitle(kTitleEditCaption);
    // The languages are few and listed whole; the other tables are read by
    // their pickers when needed.
    TitleRegistration::Entries languages;
    // On a database error the language choice stays empty and the screen is still built.
    try {
        for (const registers::CodeRow &row :
            registers::loadCodeTable(db, registers::languagesTable(), QString(), true))
            languages.append({row.name, QString::number(row.code.toLongLong())});
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }

    GCod = addNumber(u"Código"_s, u"GCod"_s, u"COD_LIVRO"_s, 999999, u"000000"_s);
    GCod->setEnabled(false);
    GBar = addText(u"Código de Barras"_s, u"GBar"_s, u"COD_BARRAS"_s);
    GISBN = addText(u"ISBN"_s, u"GISBN"_s, u"ISBN"_s);
    GCDD = addText(u"CDD"_s, u"GCDD"_s, u"CDD"_s);
    GAtivo
        = addChoice(u"Ativo"_s, u"GAtivo"_s, u"ATIVO"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GTit = addText(u"Título do Livro"_s, u"GTit"_s, u"NOME"_s);
    GSub = addText(QString(), u"GSub"_s, u"SUBTITULO"_s);
    GAss = addText(u"Assunto"_s, u"GAss"_s, u"ASSUNTO"_s);
    GTip = addChoice(u"Tipo"_s, u"GTip"_s, u"TIPO"_s,
        {{u"Livro"_s, u"L"_s}, {u"CD"_s, u"C"_s}, {u"DVD"_s, u"D"_s}, {u"Apostila"_s, u"A"_s},
            {u"Fita"_s, u"F"_s}});
    GAutor = addChoice(u"Autor"_s, u"GAutor"_s, u"COD_AUTOR"_s, {});
    m_authors = new screens::NamePicker(GAutor, db, registers::authorsTable());
    GClass = addChoice(u"Classificação Literária"_s, u"GClass"_s, u"COD_CLASSLIT"_s, {});
    m_classes = new screens::NamePicker(GClass, db, registers::literaryClassesTable());
    GEditora = addChoice(u"Editora"_s, u"GEditora"_s, u"COD_EDITORA"_s, {});
    m_publishers = new screens::NamePicker(GEditora, db, registers::publishersTable());
    GEdicao = addText(u"Data da Edição"_s, u"GEdicao"_s, u"EDICAO_DT"_s);
    GPag = addNumber(u"Páginas"_s, u"GPag"_s, u"QPAGINAS"_s, 999999);
    GIdioma = addChoice(u"Idioma"_s, u"GIdioma"_s, u"COD_IDIOMA"_s, languages);
    GDias = addNumber(u"Dias para Devolução"_s, u"GDias"_s, u"DIASDEVOL"_s, 999, u"00"_s);
    GQtd = addNumber(u"Qtd.Exemplares"_s, u"GQtd"_s, u"QTD_EXEMPLARES"_s, 999, u"00"_s);
    GDtAq = addDate(u"Dt.Aquisição"_s, u"GDtAq"_s, u"DT_AQUISICAO"_s);
    GTombo = addNumber(u"Tombo"_s, u"GTombo"_s, u"TOMBO"_s, 999999);
    GLocal = addText(u"Local"_s, u"GLocal"_s, u"LOCAL"_s);
    BConf = addConfirm();
    // These are the four fields that eventFilter handles.
    for (QWidget *field : {static_cast<QWidget *>(GTit), static_cast<QWidget *>(GBar),
             static_cast<QWidget *>(GDias), static_cast<QWidget *>(GQtd)})
        field->installEventFilter(this);
}

bool TFCadLivros1::open(bool novo, const QVariant &key)
{
    if (novo) {
        openNew();
        return true;
    }
    if (!openExisting(key))
        return false;
    // Only a stored title sets its focus here. A new one gets its focus in Novo.
    GTit->setFocus();
    return true;
}

void TFCadLivros1::prepareRecord()
{
    m_registration.prepareNew(QDate::currentDate());
}

QList<std::pair<QString, screens::NamePicker *>> TFCadLivros1::pickers() const
{
    return {{u"COD_AUTOR"_s, m_authors}, {u"COD_CLASSLIT"_s, m_classes},
        {u"COD_EDITORA"_s, m_publishers}};
}

// The pickers show the names of the record's codes.
void TFCadLivros1::Carrega()
{
    try {
        // A database error ends the loop, so pickers after the failing one keep their previous
        // text.
        for (const auto &[column, picker] : pickers())
            picker->showCode(record().value(column));
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

void TFCadLivros1::Novo()
{
    EditScreen::Novo();
    Carrega();
    // A new title starts at the bar code.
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
    // The event is always passed on, so the field still loses its focus normally.
    return EditScreen::eventFilter(watched, event);
}

// Focus moves back once the focus change under way has ended.
void TFCadLivros1::refocus(QWidget *field)
{
    // With a delay of 0 the call runs after the current focus change ends. It does not run if the
    // field is destroyed first. The flag is set only around setFocus, so the focus-out this causes
    // in the other field runs no check.
    QTimer::singleShot(0, field, [this, field] {
        m_refocusing = true;
        field->setFocus();
        m_refocusing = false;
    });
}

void TFCadLivros1::GTitExit()
{
    const TitleRegistration::TitleExit exit = m_registration.titleExit(GTit->text());
    // The title is rewritten only when the check changed it, for example by removing the aspas
    // text.
    if (exit.title != GTit->text())
        setValue(u"NOME"_s, exit.title);
    if (exit.problem) {
        messages().show(*exit.problem);
        refocus(GTit);
    }
}

void TFCadLivros1::GBarExit()
{
    TitleRegistration::BarcodeExit exit;
    try {
        // On a database error the fields stay as typed and no cursor moves.
        exit = m_registration.barcodeExit(GBar->text(), GISBN->text());
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    if (exit.barcode != GBar->text())
        setValue(u"COD_BARRAS"_s, exit.barcode);
    if (exit.problem) {
        messages().show(*exit.problem);
        refocus(GBar);
    }
    // The ISBN given back is written even when the bar code had a problem.
    if (exit.isbn != GISBN->text())
        setValue(u"ISBN"_s, exit.isbn);
}

void TFCadLivros1::GDiasExit()
{
    // The text is replaced by clampDays' value, typed or not, whenever the field is left.
    setValue(u"DIASDEVOL"_s, clampDays(GDias->text()));
}

void TFCadLivros1::GQtdExit()
{
    setValue(u"QTD_EXEMPLARES"_s, clampCopies(GQtd->text()));
}

bool TFCadLivros1::checks()
{
    // The codes of the names the pickers show; a name no row has gives none.
    for (const auto &[column, picker] : pickers()) {
        // The picker turns the name shown into its code, an invalid QVariant when no row has it.
        const QVariant code = picker->resolve();
        record().setValue(column, code.isValid() ? code : QVariant(0));
    }
    std::optional<Problem> problem;
    try {
        problem = m_registration.check();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    if (problem) {
        // The title keeps no cursor of its own: its exit check runs when
        // the operator leaves it.
        if (problem->field == u"NOME"_s)
            messages().show(*problem);
        else
            showProblem(*problem);
        return false;
    }
    // Reached only when every check passed.
    showChangedValues();
    return true;
}

db::SaveResult TFCadLivros1::writeRecord()
{
    // Saving is left wholly to the registration.
    return m_registration.save();
}

} // namespace livrana::collection
