/*
 * Edits one reservation over a ReservationDesk, which holds the record, the book and the holder
 * and gives every verdict. The widgets are bound to the record's columns. open has the desk start
 * or read a reservation, and Carrega shows it. Leaving a watched field reaches fieldLeft, which
 * stores what was typed, runs the matching exit check on the desk and shows the record again.
 * BConfClick stores the editable fields, confirms through the desk, prints the receipt and closes
 * the dialog.
 */
#include "TFCadReserva1.h"

#include "screens/MessageService.h"
#include "screens/collection/TFConsLivros.h"
#include "screens/registers/TFConsFuncionarios.h"
#include "screens/registers/TFConsLeitores.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

TFCadReserva1::TFCadReserva1(const access::SessionContext &context, QWidget *parent)
    : EntryForm(context, u"Reserva de Livros"_s, parent)
    , m_desk(database())
{
    setObjectName(u"FCadReserva1"_s);
    resize(550, 489);

    GCod = numberEdit(u"GCod"_s, 9);
    GDta = dateField(u"GDta"_s);
    GCodLivro = numberEdit(u"GCodLivro"_s, 13);
    BLivr = pictureButton(u"BLivr"_s);
    BLivr->setToolTip(u"Localiza Livro/DVDs"_s);
    GTipo = choice(u"GTipo"_s, {{u"Leitores"_s, u"L"_s}, {u"Funcionários"_s, u"F"_s}});
    LLeitor = new QLabel(u"Cód.Leitor"_s, this);
    LLeitor->setObjectName(u"LLeitor"_s);
    GLeitor = numberEdit(u"GLeitor"_s, 9);
    BLeitor = pictureButton(u"BLeitor"_s);
    GFunc = numberEdit(u"GFunc"_s, 9);
    BFunc = pictureButton(u"BFunc"_s);
    GDevolv = choice(
        u"GDevolv"_s, {{u"Aberta"_s, u"A"_s}, {u"Finalizada"_s, u"F"_s}, {u"Cancelada"_s, u"C"_s}});
    BConf = new QPushButton(u"&Confirma"_s, this);
    BConf->setObjectName(u"BConf"_s);
    BConf->setAutoDefault(false);
    GLivro = summaryBox(u"GLivro"_s);
    GLivro->setMinimumHeight(200);
    GNome = new QLineEdit(this);
    GNome->setObjectName(u"GNome"_s);
    layOut();

    // Sequence, date and holder name are display only. The desk fills them.
    for (QWidget *fixed :
        {static_cast<QWidget *>(GCod), static_cast<QWidget *>(GDta), static_cast<QWidget *>(GNome)})
        fixed->setEnabled(false);
    bind(u"COD_RESERVA"_s, GCod);
    bind(u"DATA"_s, GDta);
    bind(u"COD_LIVRO"_s, GCodLivro);
    bind(u"TIPO_AF"_s, GTipo);
    bind(u"COD_ALUNO"_s, GLeitor, u"00000000"_s);
    bind(u"COD_FUNCIONARIO"_s, GFunc, u"00000"_s);
    bind(u"SITUACAO"_s, GDevolv);

    // The date field takes part through its inner editor.
    const QList<QWidget *> tabOrder {GCod, GDta->editor(), GCodLivro, BLivr, GTipo, GLeitor,
        BLeitor, GFunc, BFunc, GDevolv, BConf, GLivro, GNome};
    // Links each widget to the next in pairs: i = 1 chains GCod to the date editor, i = 12 chains
    // GLivro to GNome.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    setEnterOrder({GCodLivro, GTipo, GLeitor, GFunc, GDevolv, BConf});
    // These are exactly the four fields that fieldLeft handles.
    watchExit({GCodLivro, GTipo, GLeitor, GFunc});

    // Only the operator's choices: the screen's own changes are silent.
    connect(GTipo, &QComboBox::currentIndexChanged, this, [this] { MostraTipo(); });
    connect(BLivr, &QToolButton::clicked, this, &TFCadReserva1::BLivrClick);
    connect(BLeitor, &QToolButton::clicked, this, &TFCadReserva1::BLeitorClick);
    connect(BFunc, &QToolButton::clicked, this, &TFCadReserva1::BFuncClick);
    connect(BConf, &QPushButton::clicked, this, &TFCadReserva1::BConfClick);
}

// Labels go in column 0 and a left-aligned row of widgets in column 1. The trailing stretch in
// each row keeps its widgets at their natural width. Only the book summary row and column 1 grow
// with the window.
void TFCadReserva1::layOut()
{
    auto *grid = new QGridLayout(this);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    const auto row = [](std::initializer_list<QWidget *> widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *widget : widgets)
            line->addWidget(widget);
        line->addStretch();
        return line;
    };
    grid->addWidget(label(u"Sequencia"_s), 0, 0);
    grid->addLayout(row({GCod, label(u"Dt.Reserva"_s), GDta}), 0, 1);
    grid->addWidget(label(u"Cod.Livro ou Cod.Barras"_s), 1, 0);
    grid->addLayout(row({GCodLivro, BLivr}), 1, 1);
    grid->addWidget(GLivro, 2, 0, 1, 2);
    grid->addWidget(label(u"Tipo"_s), 3, 0);
    grid->addLayout(row({GTipo, LLeitor, GLeitor, BLeitor, GFunc, BFunc}), 3, 1);
    grid->addWidget(label(u"Nome do Leitor"_s), 4, 0);
    grid->addWidget(GNome, 4, 1);
    grid->addWidget(label(u"Situação"_s), 5, 0);
    grid->addLayout(row({GDevolv}), 5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BConf);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

bool TFCadReserva1::open(bool novo, qint64 codReserva)
{
    bool opened = true;
    // alignSequence runs before both a new and an existing reservation. A stored code of 0 or less
    // is refused without being read. opened starts true, so a new reservation fails only when
    // guarded does.
    if (!guarded([&] {
            m_desk.alignSequence();
            if (novo)
                m_desk.Novo(QDate::currentDate());
            else
                opened = codReserva > 0 && m_desk.open(codReserva);
        })
        || !opened)
        return false;
    // Nothing is shown unless the desk opened something.
    Carrega();
    moveFocus(GCodLivro);
    // What a scanner types replaces the code shown.
    GCodLivro->selectAll();
    return true;
}

void TFCadReserva1::Carrega()
{
    showRecord(m_desk.record());
    GLivro->setPlainText(m_desk.book().summaryText());
    // The desk's MostraTipo decides whether the reader or the employee code field is shown and
    // sets the label.
    showBorrowerFields(m_desk.MostraTipo(), LLeitor);
    GNome->setText(m_desk.holderName());
}

void TFCadReserva1::MostraTipo()
{
    // The kind is stored into the record first, so the desk decides from the kind just chosen.
    storeField(GTipo, m_desk.record());
    showBorrowerFields(m_desk.MostraTipo(), LLeitor);
}

QLineEdit *TFCadReserva1::holderField() const
{
    return m_desk.MostraTipo().reader ? GLeitor : GFunc;
}

void TFCadReserva1::fieldLeft(QWidget *field)
{
    // This is the widget taking the focus as the field is left.
    QWidget *next = QApplication::focusWidget();
    if (field == GCodLivro)
        GCodLivroExit();
    else if (field == GTipo && next != GCodLivro && next != BLivr)
        GTipoExit();
    // Going back to the holder's kind is no leaving of the holder's code.
    else if (field == GLeitor && next != GTipo)
        GLeitorExit();
    else if (field == GFunc && next != GTipo)
        GFuncExit();
}

void TFCadReserva1::GCodLivroExit()
{
    ReservationDesk::BookExit exit;
    // Text that does not parse as a number gives 0 to the desk.
    if (!guarded([&] { exit = m_desk.bookExit(GCodLivro->text().trimmed().toLongLong()); }))
        return;
    // The record and summary are shown again even when no book was found, so a cleared book is
    // shown cleared.
    showRecord(m_desk.record());
    GLivro->setPlainText(m_desk.book().summaryText());
    if (!exit.found) {
        moveFocus(GCodLivro, true);
        return;
    }
    // Found, but a copy is free: the desk's notice about it is shown.
    if (exit.available)
        showProblem(*exit.available);
}

void TFCadReserva1::GTipoExit()
{
    MostraTipo();
    moveFocus(holderField(), true);
}

void TFCadReserva1::GLeitorExit()
{
    holderExit(GLeitor, &ReservationDesk::readerExit);
}

void TFCadReserva1::GFuncExit()
{
    holderExit(GFunc, &ReservationDesk::employeeExit);
}

// The member pointer lets readers and employees share one path. The typed code is stored before
// the check so the desk sees it. Any problem is shown only after the record and the name are
// refreshed.
void TFCadReserva1::holderExit(QLineEdit *field, std::optional<Problem> (ReservationDesk::*check)())
{
    storeField(field, m_desk.record());
    std::optional<Problem> problem;
    if (!guarded([&] { problem = (m_desk.*check)(); }))
        return;
    showRecord(m_desk.record());
    GNome->setText(m_desk.holderName());
    if (problem)
        showProblem(*problem, true);
}

void TFCadReserva1::BLivrClick()
{
    collection::TFConsLivros lookup(database(), this);
    lookup.exec();
    // A lookup closed without a choice leaves VCODIGO at 0 or less, and nothing changes.
    if (lookup.VCODIGO <= 0)
        return;
    bool found = false;
    if (!guarded([&] { found = m_desk.bookChosen(lookup.VCODIGO); }))
        return;
    showRecord(m_desk.record());
    GLivro->setPlainText(m_desk.book().summaryText());
    // When the chosen book is not accepted, the cursor returns to the code field.
    if (!found)
        moveFocus(GCodLivro);
}

void TFCadReserva1::holderChosen(bool reader, int code)
{
    if (code <= 0)
        return;
    // The picked code is written straight into the record. The same exit check as leaving the
    // field then runs, so a picked code passes the same rules as a typed one.
    m_desk.record().setValue(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s, code);
    showRecord(m_desk.record());
    if (reader)
        GLeitorExit();
    else
        GFuncExit();
}

void TFCadReserva1::BLeitorClick()
{
    registers::TFConsLeitores lookup(database(), this);
    lookup.exec();
    holderChosen(true, lookup.VCODIGO);
}

void TFCadReserva1::BFuncClick()
{
    registers::TFConsFuncionarios lookup(database(), this);
    lookup.exec();
    holderChosen(false, lookup.VCODIGO);
}

void TFCadReserva1::BConfClick()
{
    // The code of the kind not chosen stays as it was read.
    for (QWidget *field : {static_cast<QWidget *>(GCodLivro), static_cast<QWidget *>(GTipo),
             static_cast<QWidget *>(holderField()), static_cast<QWidget *>(GDevolv)})
        storeField(field, m_desk.record());
    ReservationDesk::Confirmation confirmation;
    if (!guarded([&] { confirmation = m_desk.confirm(); }))
        return;
    if (confirmation.problem) {
        // Changed at another workstation, the reservation was read again.
        Carrega();
        showProblem(*confirmation.problem);
        return;
    }
    // When a refresh callback is set, it runs before the receipt is printed and the dialog closes.
    if (m_refreshList)
        m_refreshList();
    printReceipt(reports::ReceiptKind::Reservation, int(confirmation.number));
    accept();
}

} // namespace livrana::circulation
