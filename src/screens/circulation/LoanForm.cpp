#include "LoanForm.h"

#include "db/DbError.h"
#include "db/RecordWriter.h"
#include "db/lists/ListColumns.h"
#include "screens/DateField.h"
#include "screens/EnterNavigation.h"
#include "screens/MessageService.h"
#include "screens/reports/ReportPreview.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

QLineEdit *numberEdit(QWidget *parent, const QString &name, int digits)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Book codes take bar codes too: up to 13 digits, a sign typed by mistake
    // is read as 0.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"-?\\d{0,%1}"_s.arg(digits)), edit));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u'0') * (digits + 2) + 12);
    return edit;
}

QToolButton *pictureButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QComboBox *choice(
    QWidget *parent, const QString &name, const QList<std::pair<QString, QString>> &entries)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const auto &[shown, stored] : entries)
        combo->addItem(shown, stored);
    return combo;
}

screens::DateField *dateField(QWidget *parent, const QString &name)
{
    auto *date = new screens::DateField(parent);
    date->setObjectName(name);
    return date;
}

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
    : QDialog(parent)
    , m_context(context)
    , m_db(context.database())
{
    setWindowTitle(caption);
    resize(550, 443);

    LCod = new QLabel(u"Sequencia"_s, this);
    LCod->setObjectName(u"LCod"_s);
    GCod = numberEdit(this, u"GCod"_s, 9);
    GDta = dateField(this, u"GDta"_s);
    GCodLivro = numberEdit(this, u"GCodLivro"_s, 13);
    BLivr = pictureButton(this, u"BLivr"_s);
    BLivr->setToolTip(u"Localiza Livro/DVDs"_s);
    GCodEx = new QComboBox(this);
    GCodEx->setObjectName(u"GCodEx"_s);
    GCodEx->setMinimumContentsLength(18);
    GLivro = new QPlainTextEdit(this);
    GLivro->setObjectName(u"GLivro"_s);
    GLivro->setReadOnly(true);
    GLivro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GLivro->setLineWrapMode(QPlainTextEdit::NoWrap);
    GLivro->setFocusPolicy(Qt::NoFocus);
    QFont fixed(u"Courier New"_s, 8);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    GLivro->setFont(fixed);
    GTipo = choice(this, u"GTipo"_s, {{u"Leitores"_s, u"L"_s}, {u"Funcionários"_s, u"F"_s}});
    LLeitor = new QLabel(u"Cód.Leitor"_s, this);
    LLeitor->setObjectName(u"LLeitor"_s);
    GLeitor = numberEdit(this, u"GLeitor"_s, 9);
    BLeitor = pictureButton(this, u"BLeitor"_s);
    GFunc = numberEdit(this, u"GFunc"_s, 9);
    BFunc = pictureButton(this, u"BFunc"_s);
    GNom = new QLineEdit(this);
    GNom->setObjectName(u"GNom"_s);
    GDtRetirada = dateField(this, u"GDtRetirada"_s);
    GDtDevol = dateField(this, u"GDtDevol"_s);
    GDtRetorno = dateField(this, u"GDtRetorno"_s);
    GDevolv = choice(this, u"GDevolv"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GObs = new QLineEdit(this);
    GObs->setObjectName(u"GObs"_s);
    GObs->setMaxLength(100);
    BConf = new QPushButton(u"&Confirma"_s, this);
    BConf->setObjectName(u"BConf"_s);
    BRecibo = new QPushButton(u"&Recibo"_s, this);
    BRecibo->setObjectName(u"BRecibo"_s);
    for (QPushButton *button : {BConf, BRecibo})
        button->setAutoDefault(false);
    MVisual = notice(this, u"MVisual"_s, QColor(0, 0, 128));
    MVisual->setText(u"Atenção:\nSomente é permitida a \nvisualização."_s);
    MVisual->hide();

    auto *grid = new QGridLayout(this);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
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
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    m_bindings = {{u"SEQUENCIA"_s, GCod, {}}, {u"DATA"_s, GDta, {}},
        {u"COD_LIVRO"_s, GCodLivro, {}}, {u"COD_EXEMPLAR"_s, GCodEx, {}}, {u"TIPO_AF"_s, GTipo, {}},
        {u"COD_ALUNO"_s, GLeitor, u"00000000"_s}, {u"COD_FUNCIONARIO"_s, GFunc, u"00000"_s},
        {u"NOME"_s, GNom, {}}, {u"DT_RETIRADA"_s, GDtRetirada, {}},
        {u"DT_DEVOLUCAO"_s, GDtDevol, {}}, {u"DT_RETORNO"_s, GDtRetorno, {}},
        {u"DEVOLVIDO"_s, GDevolv, {}}, {u"OBSERVACAO"_s, GObs, {}}};
    LCod->installEventFilter(this);
}

void LoanForm::showLoan(const db::RecordWriter &loan)
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        const QVariant value = loan.value(binding.column);
        if (auto *edit = qobject_cast<QLineEdit *>(binding.field)) {
            const QString text = lists::formatCell(value, binding.format);
            // A field already showing its value keeps the operator's cursor.
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto *date = qobject_cast<screens::DateField *>(binding.field)) {
            if (date->date() != value.toDate() || date->isEmpty() != value.isNull())
                date->setDate(value.toDate());
        } else if (binding.field == GCodEx) {
            const int index = GCodEx->findData(value.isNull() ? -1 : value.toInt());
            QSignalBlocker quiet(GCodEx);
            GCodEx->setCurrentIndex(index);
        } else if (auto *combo = qobject_cast<QComboBox *>(binding.field)) {
            QSignalBlocker quiet(combo);
            combo->setCurrentIndex(combo->findData(value.toString()));
        }
    }
}

void LoanForm::storeField(QWidget *field, db::RecordWriter &loan) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.field != field)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(field)) {
            if (loan.columnType(binding.column) == QMetaType::QString) {
                loan.setValue(binding.column, edit->text());
            } else {
                bool ok = false;
                const qlonglong number = edit->text().trimmed().toLongLong(&ok);
                // A number too big for the column is no code at all.
                loan.setValue(binding.column,
                    ok && number <= std::numeric_limits<qint32>::max() ? QVariant(number)
                                                                       : QVariant(0));
            }
        } else if (auto *date = qobject_cast<screens::DateField *>(field)) {
            loan.setValue(binding.column, date->date());
        } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
            if (combo->currentIndex() >= 0)
                loan.setValue(binding.column, combo->currentData());
        }
    }
}

void LoanForm::storeEnabledFields(db::RecordWriter &loan) const
{
    for (const Binding &binding : m_bindings)
        if (binding.field->isEnabled())
            storeField(binding.field, loan);
}

void LoanForm::showBook(const PickedBook &book)
{
    GLivro->setPlainText(book.summaryText());
    QSignalBlocker quiet(GCodEx);
    GCodEx->clear();
    for (const CopyEntry &copy : book.copies)
        GCodEx->addItem(copy.text, copy.copy);
    GCodEx->setCurrentIndex(book.selected);
}

void LoanForm::showBorrowerFields(const BorrowerFields &fields)
{
    LLeitor->setText(fields.label);
    for (const QString &name : fields.hidden)
        if (auto *widget = findChild<QWidget *>(name))
            widget->hide();
    for (const QString &name : fields.shown)
        if (auto *widget = findChild<QWidget *>(name))
            widget->show();
}

void LoanForm::enableOnly(const QList<QWidget *> &editable)
{
    const QList<QWidget *> fields {GCod, GDta, GCodLivro, BLivr, GCodEx, GLivro, GTipo, GLeitor,
        BLeitor, GFunc, BFunc, GNom, GDtRetirada, GDtDevol, GDtRetorno, GDevolv, GObs};
    for (QWidget *field : fields)
        field->setEnabled(editable.contains(field));
}

QWidget *LoanForm::focusTarget(QWidget *field) const
{
    if (auto *date = qobject_cast<screens::DateField *>(field))
        return date->editor();
    return field;
}

void LoanForm::setEnterOrder(const QList<QWidget *> &order)
{
    QList<QWidget *> targets;
    for (QWidget *field : order)
        targets << focusTarget(field);
    new screens::EnterNavigation(this, targets, true);
}

void LoanForm::watchExit(const QList<QWidget *> &fields)
{
    for (QWidget *field : fields) {
        m_watched << field;
        focusTarget(field)->installEventFilter(this);
    }
}

void LoanForm::moveFocus(QWidget *field, bool later)
{
    const auto move = [this, field] {
        m_movingFocus = true;
        focusTarget(field)->setFocus(Qt::TabFocusReason);
        m_movingFocus = false;
    };
    if (later)
        QTimer::singleShot(0, field, move);
    else
        move();
}

void LoanForm::showProblem(const Problem &problem, bool later)
{
    if (!problem.text.isEmpty())
        messages().show(problem);
    if (auto *field = problem.field.isEmpty() ? nullptr : findChild<QWidget *>(problem.field))
        moveFocus(field, later);
}

void LoanForm::printReceipt(reports::ReceiptKind kind, int loanNumber)
{
    reports::LaidOutReport receipt;
    try {
        receipt = reports::prepareReceipt(m_db, kind, loanNumber);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    reports::showPreview(receipt, m_context.DirAplic, this);
}

bool LoanForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_movingFocus && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (QWidget *field : std::as_const(m_watched))
                if (focusTarget(field) == watched)
                    fieldLeft(field);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoanForm::confirmAndClose(const db::RecordWriter &loan,
    const std::function<db::SaveResult()> &confirm, reports::ReceiptKind receipt)
{
    db::SaveResult result;
    try {
        result = confirm();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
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
    printReceipt(receipt, loan.value(u"SEQUENCIA"_s).toInt());
    accept();
}

} // namespace livrana::circulation
