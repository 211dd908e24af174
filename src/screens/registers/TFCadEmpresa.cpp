/*
 * Edits the institution row in a dialog. The constructor builds the fields and pictures, the first
 * show loads the row through InstitutionRegistration, and "&Confirma" checks the row and saves it.
 * The dialog filters each field in m_checked and each number field, so leaving one queues
 * fieldExit, which shows problems and puts the focus back. Chosen pictures go into m_row at once
 * but reach the database only with a confirmed save. A saved JPEG background is then written to
 * ImgFrente.jpg and emitted as a pixmap. PictureBox shows its image scaled to fit and reports
 * clicks.
 */
#include "TFCadEmpresa.h"

#include "db/DbError.h"
#include "screens/EnterNavigation.h"
#include "screens/MessageService.h"
#include "screens/NumberField.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {
// Default for m_chooseFile. Keeping the chooser in a std::function lets setFileChooser swap it.
QString defaultFileChooser(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}
} // namespace

// A centred, framed label with a hand cursor. The 120x90 minimum keeps a visible box even when no
// picture is set.
PictureBox::PictureBox(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 90);
    setCursor(Qt::PointingHandCursor);
}

// Keeps the full image so that each rescale starts from the original, not from an already shrunk
// pixmap.
void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    rescale();
}

// Emits only when the left button is released inside the box, so a press dragged out and released
// elsewhere is not a click.
void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Rescales on each resize so the picture keeps filling the box as the layout changes.
void PictureBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

// A null image clears the pixmap. Otherwise the image is fitted to the contents rect, keeping its
// proportions: a 400x200 picture in a 200x200 room becomes 200x100.
void PictureBox::rescale()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const QSize room = contentsRect().size();
    setPixmap(
        QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// m_registration is built from m_db, which is declared before it and so is initialised first.
TFCadEmpresa::TFCadEmpresa(
    QSqlDatabase db, QString dirHist, QStringList configFolders, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_registration(m_db)
    , m_dirHist(std::move(dirHist))
    , m_configFolders(std::move(configFolders))
    , m_chooseFile(defaultFileChooser)
{
    setObjectName(u"FCadEmpresa"_s);
    setWindowTitle(u"Cadastro de Empresa"_s);
    resize(640, 430);

    // GCod only shows the row's code; it is read-only and disabled, and it is kept out of the tab
    // order below.
    GCod = addField(u"GCod"_s, 4);
    GCod->setReadOnly(true);
    GCod->setEnabled(false);
    GNom = addField(u"GNom"_s, 40);
    GFan = addField(u"GFan"_s, 20);
    GEnder = addField(u"GEnder"_s, 50);
    GBai = addField(u"GBai"_s, 20);
    GCid = addField(u"GCid"_s, 25);
    GUF = addField(u"GUF"_s, 2);
    // The institution's telephones are stored as their digits, the fax as
    // written; CEP, CPF and CNPJ as their digits.
    GCEP = addNumberField(u"GCEP"_s, NumberKind::Cep, 8, u"CEP"_s);
    GFon1 = addNumberField(u"GFon1"_s, NumberKind::PhoneDigits, 15, u"FONE_1"_s);
    GFon2 = addNumberField(u"GFon2"_s, NumberKind::PhoneDigits, 15, u"FONE_2"_s);
    GCelular = addNumberField(u"GCelular"_s, NumberKind::PhoneDigits, 15, u"CELULAR"_s);
    GFax = addNumberField(u"GFax"_s, NumberKind::PhoneText, 15, u"FAX"_s);
    GEMail = addField(u"GEMail"_s, 50);
    GCPF = addNumberField(u"GCPF"_s, NumberKind::Cpf, 15, u"CPF"_s);
    GCNPJ = addNumberField(u"GCNPJ"_s, NumberKind::Cnpj, 14, u"CNPJ"_s);
    GInsc = addField(u"GInsc"_s, 15);

    // A click on either picture opens the file chooser; the choice changes only m_row and the
    // shown image until a save.
    GLogo = new PictureBox(this);
    GLogo->setObjectName(u"GLogo"_s);
    connect(GLogo, &PictureBox::clicked, this, &TFCadEmpresa::GLogoClick);
    IFundo = new PictureBox(this);
    IFundo->setObjectName(u"IFundo"_s);
    connect(IFundo, &PictureBox::clicked, this, &TFCadEmpresa::IFundoClick);

    // Not auto-default, so pressing Enter in a field does not click "&Confirma" through the
    // dialog's default-button handling.
    BConf = new QPushButton(u"&Confirma"_s, this);
    BConf->setObjectName(u"BConf"_s);
    BConf->setAutoDefault(false);
    connect(BConf, &QPushButton::clicked, this, &TFCadEmpresa::BConfClick);

    // Each addLine puts a caption, with the field as its buddy, in column 0 and the field in
    // column 1 of the next row. Sixteen rows are added in all.
    auto *fields = new QGridLayout;
    int line = 0;
    const auto addLine = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, line, 0);
        fields->addWidget(field, line, 1);
        ++line;
    };
    addLine(u"Código"_s, GCod);
    addLine(u"Nome e ou Razão Social"_s, GNom);
    addLine(u"Apelido ou Nome Fantasia "_s, GFan);
    addLine(u"Endereço"_s, GEnder);
    addLine(u"Bairro"_s, GBai);
    addLine(u"Cidade"_s, GCid);
    addLine(u"UF"_s, GUF);
    addLine(u"CEP"_s, GCEP);
    addLine(u"FONE_1"_s, GFon1);
    addLine(u"FONE_2"_s, GFon2);
    addLine(u"CELULAR"_s, GCelular);
    addLine(u"FAX"_s, GFax);
    addLine(u"E_MAIL"_s, GEMail);
    addLine(u"CPF"_s, GCPF);
    addLine(u"CNPJ"_s, GCNPJ);
    addLine(u"INS_ESTADUAL"_s, GInsc);

    auto *pictures = new QVBoxLayout;
    pictures->addWidget(new QLabel(u"Logo para Relatórios"_s, this));
    pictures->addWidget(GLogo, 1);
    pictures->addWidget(new QLabel(u"Imagem de Fundo de Tela"_s, this));
    pictures->addWidget(IFundo, 1);

    // The fields take three parts of the width and the pictures two.
    auto *body = new QHBoxLayout;
    body->addLayout(fields, 3);
    body->addLayout(pictures, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BConf);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The fields checked on exit, each mapped to the InstitutionField given to exitCheck. The
    // telephones, fax and GInsc are not checked this way.
    m_checked = {{GNom, InstitutionField::RazaoSocial}, {GFan, InstitutionField::Fantasia},
        {GEnder, InstitutionField::Endereco}, {GBai, InstitutionField::Bairro},
        {GCid, InstitutionField::Cidade}, {GUF, InstitutionField::Uf},
        {GCEP, InstitutionField::Cep}, {GEMail, InstitutionField::EMail},
        {GCPF, InstitutionField::Cpf}, {GCNPJ, InstitutionField::Cnpj}};
    for (QLineEdit *field : m_checked.keys())
        field->installEventFilter(this);
    // The number fields not in m_checked (GFon1, GFon2, GCelular, GFax) are also watched, for the
    // number check. The contains test keeps a field from getting the filter twice.
    for (QLineEdit *field : std::as_const(m_numberFields)) {
        if (!m_checked.contains(field))
            field->installEventFilter(this);
    }

    // Tab order and Enter navigation share this list.
    const QList<QWidget *> order = {GNom, GFan, GEnder, GBai, GCid, GUF, GCEP, GFon1, GFon2,
        GCelular, GFax, GEMail, GCPF, GCNPJ, GInsc, BConf};
    // Chains each widget to the next, from GNom through BConf.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    new screens::EnterNavigation(this, order, true);
}

// Every line edit is a child of the dialog, named, and limited to maxLength characters.
QLineEdit *TFCadEmpresa::addField(const QString &name, int maxLength)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    return field;
}

// Attaches NumberField, which formats and normalises the text. The field is recorded in
// m_numberFields, which the event filter, fieldExit and BConfClick use.
QLineEdit *TFCadEmpresa::addNumberField(
    const QString &name, NumberKind kind, int width, const QString &label)
{
    QLineEdit *field = addField(name, width);
    screens::NumberField::attach(field, kind, width, label);
    m_numberFields << field;
    return field;
}

// BConfClick refuses any unaccepted number before rowFromFields runs, so a save stores only
// normalised numbers.
QString TFCadEmpresa::storedNumber(const QLineEdit *field) const
{
    const NormalisedNumber number = screens::NumberField::of(field)->normalised();
    return number.accepted() ? number.value : field->text();
}

// m_shown limits FormShow to the first show, so a later show does not reload the row and drop the
// edits.
void TFCadEmpresa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// When the row cannot be read, the dialog rejects itself. The call is queued so it runs after the
// show event has finished.
void TFCadEmpresa::FormShow()
{
    if (!openRow()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    GNom->setFocus(Qt::OtherFocusReason);
}

// Passes whether the sample marker is found in the config folders. On DbError it shows the message
// and returns false, and the fields stay as they were.
bool TFCadEmpresa::openRow()
{
    try {
        // Nothing of the sample's clearing is stored before "&Confirma".
        m_row = m_registration.open(sampleMarkerPresent(m_configFolders));
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    showRow();
    return true;
}

void TFCadEmpresa::showRow()
{
    // Zero-padded to four digits: code 1 shows as 0001.
    GCod->setText(QString::number(m_row.COD_EMPRESA).rightJustified(4, u'0'));
    GNom->setText(m_row.RAZAO_SOCIAL);
    GFan->setText(m_row.FANTASIA);
    GEnder->setText(m_row.ENDERECO);
    GBai->setText(m_row.BAIRRO);
    GCid->setText(m_row.CIDADE);
    GUF->setText(m_row.UF);
    const auto showNumber = [](QLineEdit *field, const QString &stored) {
        screens::NumberField::of(field)->show(stored);
    };
    showNumber(GCEP, m_row.CEP);
    showNumber(GFon1, m_row.FONE_1);
    showNumber(GFon2, m_row.FONE_2);
    showNumber(GCelular, m_row.CELULAR);
    showNumber(GFax, m_row.FAX);
    GEMail->setText(m_row.E_MAIL);
    showNumber(GCPF, m_row.CPF);
    showNumber(GCNPJ, m_row.CNPJ);
    GInsc->setText(m_row.INS_ESTADUAL);

    // The logo is decoded from whatever format Qt detects, the background only as JPEG. A logo
    // that cannot be read shows empty with no message; a bad background is reported.
    GLogo->setImage(m_row.IMGLOGO.isEmpty() ? QImage() : QImage::fromData(m_row.IMGLOGO));
    QImage background;
    if (!m_row.IMGFUNDO.isEmpty()) {
        background = QImage::fromData(m_row.IMGFUNDO, "JPEG");
        if (background.isNull())
            messages().error(
                u"A imagem de fundo gravada no cadastro da empresa não é uma imagem JPEG "
                u"válida e não será mostrada."_s);
    }
    IFundo->setImage(background);
}

Institution TFCadEmpresa::rowFromFields() const
{
    // Starting from m_row keeps the code, the pictures and any column not on screen.
    Institution row = m_row;
    row.RAZAO_SOCIAL = GNom->text();
    row.FANTASIA = GFan->text();
    row.ENDERECO = GEnder->text();
    row.BAIRRO = GBai->text();
    row.CIDADE = GCid->text();
    row.UF = GUF->text();
    row.CEP = storedNumber(GCEP);
    row.FONE_1 = storedNumber(GFon1);
    row.FONE_2 = storedNumber(GFon2);
    row.CELULAR = storedNumber(GCelular);
    row.FAX = storedNumber(GFax);
    row.E_MAIL = GEMail->text();
    row.CPF = storedNumber(GCPF);
    row.CNPJ = storedNumber(GCNPJ);
    row.INS_ESTADUAL = GInsc->text();
    // The CPF and CNPJ null flags are cleared whatever the fields hold.
    row.cpfIsNull = false;
    row.cnpjIsNull = false;
    return row;
}

bool TFCadEmpresa::eventFilter(QObject *watched, QEvent *event)
{
    // m_returningFocus is set while fieldExit puts the focus back. Without this test, the focus
    // leaving the other field would queue a check of that field.
    if (event->type() == QEvent::FocusOut && !m_returningFocus) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *field = qobject_cast<QLineEdit *>(watched);
        // Only a move to another field of this screen is leaving the field;
        // another window taking the focus (a message box) is not.
        if (field && (m_checked.contains(field) || m_numberFields.contains(field))
            && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Checked once the focus has settled on its new field.
            QMetaObject::invokeMethod(
                this, [this, field] { fieldExit(field); }, Qt::QueuedConnection);
        }
    }
    // Every event is passed on; the filter never consumes one.
    return QDialog::eventFilter(watched, event);
}

// Runs after the focus has settled. It does nothing if the dialog is hidden, the focus is back on
// the field, no widget has the focus, or the focus is outside this dialog.
void TFCadEmpresa::fieldExit(QLineEdit *field)
{
    QWidget *now = QApplication::focusWidget();
    if (!isVisible() || now == field || !now || !isAncestorOf(now))
        return;
    // A number that cannot be stored is refused before the field's own check.
    Problems notices;
    // A number that fails normalisation yields only that error; exitCheck is then skipped.
    if (m_numberFields.contains(field)) {
        const NormalisedNumber number = screens::NumberField::of(field)->normalised();
        if (!number.accepted())
            notices << Problem::error(number.failure);
    }
    const std::optional<InstitutionField> kind
        = m_checked.contains(field) ? std::optional(m_checked.value(field)) : std::nullopt;
    if (notices.isEmpty() && kind)
        notices = exitCheck(*kind, field->text());
    // A clean exit from GNom sets GFan from fantasiaAfterRazaoSocial, given both current texts.
    if (notices.isEmpty()) {
        if (kind == InstitutionField::RazaoSocial)
            GFan->setText(fantasiaAfterRazaoSocial(GNom->text(), GFan->text()));
        return;
    }
    // m_returningFocus covers only the setFocus call, so the FocusOut it raises on the other field
    // is ignored.
    messages().show(notices);
    m_returningFocus = true;
    field->setFocus(Qt::OtherFocusReason);
    m_returningFocus = false;
}

// Returns empty bytes on a cancel, an unreadable file or an empty file. The last two show a
// message, so callers just stop on empty.
QByteArray TFCadEmpresa::readChosenFile(const QString &filter)
{
    const QString path = m_chooseFile(this, filter);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(u"Não foi possível ler o arquivo %1: %2"_s.arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        messages().error(u"O arquivo %1 está vazio."_s.arg(path));
    return bytes;
}

// The JPEG check matches how showRow and BConfClick decode the background.
void TFCadEmpresa::IFundoClick()
{
    const QByteArray bytes = readChosenFile(u"JPEG Image File (*.jpg)"_s);
    if (bytes.isEmpty())
        return;
    // A file that is not a JPEG picture is refused, so that the main window
    // can always show what is stored.
    const QImage picture = QImage::fromData(bytes, "JPEG");
    if (picture.isNull()) {
        messages().error(u"O arquivo escolhido não é uma imagem JPEG válida."_s);
        return;
    }
    m_row.IMGFUNDO = bytes;
    IFundo->setImage(picture);
}

// The filter offers .bmp files, but any format Qt decodes is accepted.
void TFCadEmpresa::GLogoClick()
{
    const QByteArray bytes = readChosenFile(u"Bitmaps (*.bmp)"_s);
    if (bytes.isEmpty())
        return;
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        messages().error(u"O arquivo escolhido não é uma imagem válida."_s);
        return;
    }
    m_row.IMGLOGO = bytes;
    GLogo->setImage(picture);
}

// Order: the number fields in screen order, stopping at the first refused one with the focus on
// it; then the registration's check; then the save.
void TFCadEmpresa::BConfClick()
{
    // A number that cannot be stored as typed is refused before the checks.
    for (QLineEdit *field : std::as_const(m_numberFields)) {
        const NormalisedNumber number = screens::NumberField::of(field)->normalised();
        if (!number.accepted()) {
            messages().show(Problem::error(number.failure));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const Institution edited = rowFromFields();
    if (const std::optional<Problem> problem = m_registration.check(edited)) {
        messages().show(*problem);
        return;
    }
    db::SaveResult result;
    try {
        result = m_registration.save(edited);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    // When another workstation changed the row, it is reloaded and shown, replacing the edits on
    // screen.
    if (!result.saved()) {
        messages().show(*result.problem);
        if (result.outcome == db::SaveResult::Outcome::ChangedElsewhere)
            openRow();
        return;
    }
    // Only a saved row replaces m_row, so row() then shows what is stored.
    m_row = edited;

    if (!m_row.IMGFUNDO.isEmpty()) {
        const QImage picture = QImage::fromData(m_row.IMGFUNDO, "JPEG");
        if (!picture.isNull()) {
            Q_EMIT backgroundSaved(QPixmap::fromImage(picture));
            // The name is appended directly, so m_dirHist must end with a path separator.
            const QString path = m_dirHist + u"ImgFrente.jpg"_s;
            // QSaveFile replaces ImgFrente.jpg only on commit, so a failed or short write leaves
            // any earlier file in place.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(m_row.IMGFUNDO) != m_row.IMGFUNDO.size() || !file.commit())
                messages().error(
                    u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, file.errorString()));
        }
    }
    // The success message and accept follow even when the file write was reported as failed.
    messages().information(QString::fromUtf16(kSavedMessage));
    accept();
}

// The sample row is cleared only when sampleRowQuestion returns a question and the operator
// agrees. checkInstitution runs with that answer, its problem is shown if there is one, and its
// complete flag is returned.
bool checkInstitutionAsking(const QSqlDatabase &db, const QString &operatorName)
{
    const std::optional<Question> question = sampleRowQuestion(db, operatorName);
    const bool clearSample = question && messages().ask(*question);
    const InstitutionCheck check = checkInstitution(db, clearSample);
    if (check.problem)
        messages().show(*check.problem);
    return check.complete;
}

} // namespace livrana::registers
