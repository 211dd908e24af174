/*
 * Builds the shared loan layout: one field per loan column, bound with formats that pad reader and
 * employee codes, in a grid whose summary row takes the spare height. Subclasses fill it with
 * showLoan() and showBook() and choose what can be edited with enableOnly(). They finish with
 * confirmAndClose(), which runs the save and refreshes the list. It then either shows the receipt
 * and accepts, or shows the refusal and rejects.
 */
#include "LoanForm.h"

#include <QGridLayout>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

// Makes a centred, bold, white-on-colour label; autoFillBackground is needed for the palette's
// Window colour to be painted behind the text.
QLabel *notice(QWidget *parent, const QString &name, const QColor &background)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setMargin(4);
    return label;
}

} // namespace

LoanForm::LoanForm(const access::SessionContext &context, const QString &caption, QWidget *parent)
    : EntryForm(context, caption, parent)
{
    resize(550, 443);

    LCod = new QLabel(u"Sequencia"_s, this);
    LCod->setObjectName(u"LCod"_s);
    // Sequence, reader and employee fields take up to 9 digits.
    GCod = numberEdit(u"GCod"_s, 9);
    GDta = dateField(u"GDta"_s);
    GCodLivro = numberEdit(u"GCodLivro"_s, 13);
    BLivr = pictureButton(u"BLivr"_s);
    BLivr->setToolTip(u"Localiza Livro/DVDs"_s);
    GCodEx = new QComboBox(this);
    GCodEx->setObjectName(u"GCodEx"_s);
    // Sizes the copy list for 18 characters rather than by its current, possibly empty, entries.
    GCodEx->setMinimumContentsLength(18);
    GLivro = summaryBox(u"GLivro"_s);
    // Shown text and stored code differ: TIPO_AF holds L or F.
    GTipo = choice(u"GTipo"_s, {{u"Leitores"_s, u"L"_s}, {u"Funcionários"_s, u"F"_s}});
    LLeitor = new QLabel(u"Cód.Leitor"_s, this);
    LLeitor->setObjectName(u"LLeitor"_s);
    GLeitor = numberEdit(u"GLeitor"_s, 9);
    BLeitor = pictureButton(u"BLeitor"_s);
    GFunc = numberEdit(u"GFunc"_s, 9);
    BFunc = pictureButton(u"BFunc"_s);
    GNom = new QLineEdit(this);
    GNom->setObjectName(u"GNom"_s);
    GDtRetirada = dateField(u"GDtRetirada"_s);
    GDtDevol = dateField(u"GDtDevol"_s);
    GDtRetorno = dateField(u"GDtRetorno"_s);
    GDevolv = choice(u"GDevolv"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GObs = new QLineEdit(this);
    GObs->setObjectName(u"GObs"_s);
    GObs->setMaxLength(100);
    BConf = new QPushButton(u"&Confirma"_s, this);
    BConf->setObjectName(u"BConf"_s);
    BRecibo = new QPushButton(u"&Recibo"_s, this);
    BRecibo->setObjectName(u"BRecibo"_s);
    // Not auto-default, so Enter moves along the fields instead of pressing a button.
    for (QPushButton *button : {BConf, BRecibo})
        button->setAutoDefault(false);
    MVisual = notice(this, u"MVisual"_s, QColor(0, 0, 128));
    MVisual->setText(u"Atenção:\nSomente é permitida a \nvisualização."_s);
    // Hidden until a screen that only allows viewing shows it.
    MVisual->hide();

    auto *grid = new QGridLayout(this);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    // Each row ends in a stretch, keeping its widgets packed to the left.
    const auto row = [this](std::initializer_list<QWidget *> widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *widget : widgets)
            line->addWidget(widget);
        line->addStretch();
        return line;
    };
    grid->addWidget(LCod, 0, 0);
    grid->addLayout(row({GCod, label(u"Dt.Empréstimo"_s), GDta}), 0, 1);
    grid->addWidget(MVisual, 0, 2, 2, 1);
    grid->addWidget(label(u"Cod.Livro ou Cod.Barras"_s), 1, 0);
    grid->addLayout(row({GCodLivro, BLivr, label(u"Cod.Exemplar"_s), GCodEx}), 1, 1);
    grid->addWidget(GLivro, 2, 0, 1, 3);
    grid->addWidget(label(u"Tipo"_s), 3, 0);
    grid->addLayout(row({GTipo, LLeitor, GLeitor, BLeitor, GFunc, BFunc}), 3, 1, 1, 2);
    grid->addWidget(label(u"Nome do Leitor"_s), 4, 0);
    grid->addWidget(GNom, 4, 1, 1, 2);
    grid->addWidget(label(u"Dt.Retirada"_s), 5, 0);
    grid->addLayout(row({GDtRetirada, label(u"Dt.Devolução"_s), GDtDevol}), 5, 1, 1, 2);
    grid->addWidget(label(u"Dt.Retorno"_s), 6, 0);
    grid->addLayout(row({GDtRetorno, label(u"Devolvido"_s), GDevolv}), 6, 1, 1, 2);
    grid->addWidget(label(u"Observação"_s), 7, 0);
    grid->addWidget(GObs, 7, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BRecibo);
    buttons->addWidget(BConf);
    grid->addLayout(buttons, 8, 0, 1, 3);
    // The book summary row takes the spare height and the field column the spare width.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // The formats pad codes with zeros: reader 42 shows as 00000042, employee 42 as 00042.
    const QList<std::tuple<QString, QWidget *, QString>> bindings {{u"SEQUENCIA"_s, GCod, {}},
        {u"DATA"_s, GDta, {}}, {u"COD_LIVRO"_s, GCodLivro, {}}, {u"COD_EXEMPLAR"_s, GCodEx, {}},
        {u"TIPO_AF"_s, GTipo, {}}, {u"COD_ALUNO"_s, GLeitor, u"00000000"_s},
        {u"COD_FUNCIONARIO"_s, GFunc, u"00000"_s}, {u"NOME"_s, GNom, {}},
        {u"DT_RETIRADA"_s, GDtRetirada, {}}, {u"DT_DEVOLUCAO"_s, GDtDevol, {}},
        {u"DT_RETORNO"_s, GDtRetorno, {}}, {u"DEVOLVIDO"_s, GDevolv, {}},
        {u"OBSERVACAO"_s, GObs, {}}};
    for (const auto &[column, field, format] : bindings)
        bind(column, field, format);
    LCod->installEventFilter(this);
}

void LoanForm::showBook(const PickedBook &book)
{
    GLivro->setPlainText(book.summaryText());
    // Blocked so clearing and refilling the copy list fires no selection changes for the entries
    // passing by.
    QSignalBlocker quiet(GCodEx);
    GCodEx->clear();
    for (const CopyEntry &copy : book.copies)
        GCodEx->addItem(copy.text, copy.copy);
    GCodEx->setCurrentIndex(book.selected);
}

void LoanForm::enableOnly(const QList<QWidget *> &editable)
{
    const QList<QWidget *> fields {GCod, GDta, GCodLivro, BLivr, GCodEx, GLivro, GTipo, GLeitor,
        BLeitor, GFunc, BFunc, GNom, GDtRetirada, GDtDevol, GDtRetorno, GDevolv, GObs};
    for (QWidget *field : fields)
        field->setEnabled(editable.contains(field));
}

void LoanForm::confirmAndClose(const db::RecordWriter &loan,
    const std::function<db::SaveResult()> &confirm, reports::ReceiptKind receipt)
{
    db::SaveResult result;
    // A database error shows its message, and the screen stays open with nothing refreshed.
    if (!guarded([&] { result = confirm(); }))
        return;
    // The list is re-read whether or not the save went through.
    if (m_refreshList)
        m_refreshList();
    if (!result.saved()) {
        // Changed or deleted at another workstation: nothing was written, and
        // the list shows the loan as it is now.
        if (result.problem)
            showProblem(*result.problem);
        reject();
        return;
    }
    // The receipt is looked up by the loan's SEQUENCIA before the dialog is accepted.
    printReceipt(receipt, loan.value(u"SEQUENCIA"_s).toInt());
    accept();
}

} // namespace livrana::circulation
