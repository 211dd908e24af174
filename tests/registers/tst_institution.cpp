/*
 * Tests the institution (EMPRESAS) registration rules and the TFCadEmpresa screen, each case on
 * its own fresh test database. Rule tests call the registers functions directly: the check, the
 * confirmation, the exit checks, the trade-name fill, save and load, and the sample marker. Screen
 * tests build a Screen, drive it with typed keys, focus changes and button clicks, and then
 * compare the messages the RecordingMessageService collected and the columns read back with
 * stored(). Most data rows start from completeValues() and use merged() to overwrite one or two
 * columns, so each row shows a single rule passing or failing.
 */
#include "InstitutionFixture.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "access/Login.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "registers/Institution.h"
#include "screens/registers/TFCadEmpresa.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace livrana;
using namespace livrana::test;
using registers::Institution;
using registers::InstitutionField;
using registers::TFCadEmpresa;

namespace {
using Kind = MessageService::Kind;

// Reads every column named in kTextColumns from the row into one map keyed by column name. A whole
// row can then be compared before and after an action with a single QCOMPARE, as the screen tests
// do to show nothing was written.
QVariantMap storedTexts(const QSqlDatabase &db)
{
    QVariantMap row;
    for (const QString &column : kTextColumns)
        row.insert(column, stored(db, column));
    return row;
}

// Builds an Institution from the same column-name maps that setColumns() writes to the database,
// so the pure rule functions can be fed the same data. It walks the map and assigns each value
// through a table of pointers to QString members. Every key must be one of the fifteen names in
// the table. A null QVariant becomes a null, empty QString through toString().
Institution institutionFrom(const QVariantMap &values)
{
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, QString Institution::*> members
        = {{u"RAZAO_SOCIAL"_s, &Institution::RAZAO_SOCIAL}, {u"FANTASIA"_s, &Institution::FANTASIA},
            {u"ENDERECO"_s, &Institution::ENDERECO}, {u"BAIRRO"_s, &Institution::BAIRRO},
            {u"CIDADE"_s, &Institution::CIDADE}, {u"UF"_s, &Institution::UF},
            {u"CEP"_s, &Institution::CEP}, {u"FONE_1"_s, &Institution::FONE_1},
            {u"FONE_2"_s, &Institution::FONE_2}, {u"CELULAR"_s, &Institution::CELULAR},
            {u"FAX"_s, &Institution::FAX}, {u"CPF"_s, &Institution::CPF},
            {u"CNPJ"_s, &Institution::CNPJ}, {u"INS_ESTADUAL"_s, &Institution::INS_ESTADUAL},
            {u"E_MAIL"_s, &Institution::E_MAIL}};
    // Members whose column is not in the map keep the value a default-constructed Institution
    // gives them.
    Institution row;
    for (auto it = values.begin(); it != values.end(); ++it)
        row.*members.value(it.key()) = it.value().toString();
    return row;
}

// Returns base with each key of changes added or overwritten. base is taken by value, so the
// caller's map is untouched. For example, merging {CEP: "1301000"} into completeValues() changes
// only CEP and leaves the other columns complete.
QVariantMap merged(QVariantMap base, const QVariantMap &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// The registration screen on a fresh database, shown and active.
struct Screen
{
    // Supplies the connection the screen is built on; each Screen gets its own.
    test::TestDatabase database;
    // Never passed to the screen, but the tests read what the screen showed from it through
    // texts(), entries() and lastText(), and clear it between steps.
    test::RecordingMessageService messages;
    // Handed to the screen as its first folder, with a trailing slash. The pictures test finds the
    // saved background copy here as ImgFrente.jpg.
    QTemporaryDir history;
    // Second of the folders handed to the screen; markInstallation() puts Bancos.INI here.
    QTemporaryDir config;
    // Holds the picture files the chooser returns. The folder list gets its "nada" subfolder,
    // which is never created, so only config can hold the marker file.
    QTemporaryDir files;
    QStringList filters; // the filters the file dialog was asked with
    // Held by pointer so open() can replace it; the earlier screen is destroyed when a new one is
    // assigned.
    std::unique_ptr<TFCadEmpresa> screen;

    QSqlDatabase db() const { return database.db(); }
    // Writes the Bancos.INI marker into the config folder. The sampleMarker test shows the file's
    // mere presence in any listed folder counts, so with it the sample row stays on the screen
    // instead of being cleared.
    void markInstallation() const { writeFile(config, u"Bancos.INI"_s, "[Bancos]\n"); }
    // Builds a fresh screen on each call and installs a chooser that logs every filter it is asked
    // with and returns chosenFile. It returns whether the window became active, and tests QVERIFY
    // that before sending keys, since key clicks go to the focused widget.
    bool open(const QString &chosenFile = QString())
    {
        screen = std::make_unique<TFCadEmpresa>(db(), history.path() + u'/',
            QStringList {files.path() + u"/nada/"_s, config.path() + u'/'});
        // Captures this, which is valid because the screen is a member and so never outlives its
        // Screen.
        screen->setFileChooser([this, chosenFile](QWidget *, const QString &filter) {
            filters << filter;
            return chosenFile;
        });
        screen->show();
        return QTest::qWaitForWindowActive(screen.get());
    }
    // Leaves the field with Enter (or an arrow), as the operator does, and
    // lets its check run.
    void leave(QLineEdit *field, Qt::Key key = Qt::Key_Return) const
    {
        QTest::keyClick(field, key);
        // Also whatever the check itself set off.
        QTest::qWait(30);
    }
};

} // namespace

// Qt Test runs these private slots in order. Each slot ending in _data supplies the rows for the
// slot of the same name, which reads them with QFETCH.
class TstInstitution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the institution check ---

    void check_data()
    {
        // Columns overlaid on completeValues() before the check runs.
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("message"); // empty: passes silently
        QTest::addColumn<QString>("cpfAfter");
        QTest::addColumn<QString>("cnpjAfter");
        // The CNPJ completeValues() holds: the "complete" row changes nothing and expects it back
        // unchanged, while its CPF stays empty.
        const QString cnpj = u"11444777000161"_s;
        const QString razao = u"RAZAO_SOCIAL não informada !!!"_s;
        const QString document = u"CPF ou CNPJ não informado !!!"_s;
        // A null QVariant, which setColumns() stores as NULL, distinct from the empty string used
        // in other rows.
        const QVariant null;
        QTest::newRow("complete") << QVariantMap() << QString() << QString() << cnpj;
        QTest::newRow("valid CPF, empty CNPJ")
            << QVariantMap {{u"CPF"_s, u"12345678909"_s}, {u"CNPJ"_s, u""_s}} << QString()
            << u"12345678909"_s << QString();
        // Six characters are too short for the legal name here.
        QTest::newRow("legal name of 6")
            << QVariantMap {{u"RAZAO_SOCIAL"_s, u"Escola"_s}} << razao << QString() << cnpj;
        QTest::newRow("legal name null")
            << QVariantMap {{u"RAZAO_SOCIAL"_s, null}} << razao << QString() << cnpj;
        // The legal name and the CEP both fail, yet only the legal-name message is expected. The
        // check stops at its first failure, and the legal name is checked before the CEP.
        QTest::newRow("only the first failure")
            << QVariantMap {{u"RAZAO_SOCIAL"_s, u"Esc"_s}, {u"CEP"_s, u"1"_s}} << razao << QString()
            << cnpj;
        QTest::newRow("trade name of 6")
            << QVariantMap {{u"FANTASIA"_s, u"Aurora"_s}} << u"Nome Fantasia não informada !!!"_s
            << QString() << cnpj;
        QTest::newRow("address of 6") << QVariantMap {{u"ENDERECO"_s, u"Rua A1"_s}}
                                      << u"Endereço não informado !!!"_s << QString() << cnpj;
        QTest::newRow("district of 1") << QVariantMap {{u"BAIRRO"_s, u"C"_s}}
                                       << u"Bairro não informado !!!"_s << QString() << cnpj;
        QTest::newRow("city of 2") << QVariantMap {{u"CIDADE"_s, u"Ri"_s}}
                                   << u"Cidade não informada !!!"_s << QString() << cnpj;
        QTest::newRow("state of 1")
            << QVariantMap {{u"UF"_s, u"S"_s}} << u"UF não informada !!!"_s << QString() << cnpj;
        // With the CPF already empty in completeValues(), emptying the CNPJ leaves no document at
        // all.
        QTest::newRow("no document")
            << QVariantMap {{u"CNPJ"_s, u""_s}} << document << QString() << QString();
        QTest::newRow("null CNPJ")
            << QVariantMap {{u"CNPJ"_s, null}} << document << QString() << QString();
        QTest::newRow("both null") << QVariantMap {{u"CPF"_s, null}, {u"CNPJ"_s, null}} << document
                                   << QString() << QString();
        // A null CNPJ beside a valid CPF passes, and check() then expects the CNPJ stored as an
        // empty string rather than NULL.
        QTest::newRow("null CNPJ keeps the CPF")
            << QVariantMap {{u"CPF"_s, u"12345678909"_s}, {u"CNPJ"_s, null}} << QString()
            << u"12345678909"_s << QString();
        QTest::newRow("null CPF keeps the CNPJ")
            << QVariantMap {{u"CPF"_s, null}} << QString() << QString() << cnpj;
        // Ten characters are refused even though the value has both an @ and a point.
        QTest::newRow("e-mail of 10") << QVariantMap {{u"E_MAIL"_s, u"a@escola.b"_s}}
                                      << u"E_MAIL não informado !!!"_s << QString() << cnpj;
        QTest::newRow("mobile of 10") << QVariantMap {{u"CELULAR"_s, u"1998888777"_s}}
                                      << u"CELULAR não informado !!!"_s << QString() << cnpj;
        QTest::newRow("CEP of 7") << QVariantMap {{u"CEP"_s, u"1301000"_s}}
                                  << u"CEP não informado !!!"_s << QString() << cnpj;
    }
    // Each row gets its own database, so rows cannot see one another's changes.
    // checkInstitutionAsking() must answer true exactly when the row expects no message.
    void check()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, message);
        QFETCH(QString, cpfAfter);
        QFETCH(QString, cnpjAfter);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        setColumns(database.db(), merged(completeValues(), changes));

        QCOMPARE(
            registers::checkInstitutionAsking(database.db(), u"Orlan Quesda"_s), message.isEmpty());
        // Exactly one message on failure and none on success, so a second message would also fail
        // the row.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(messages.entries().first().kind, Kind::Error);
        // Whatever the outcome, CPF and CNPJ must come back non-null. The "both null" row expects
        // empty strings for both, so the check replaces stored NULLs with empty text.
        const QVariant cpf = stored(database.db(), u"CPF"_s);
        const QVariant cnpj = stored(database.db(), u"CNPJ"_s);
        QVERIFY(!cpf.isNull());
        QVERIFY(!cnpj.isNull());
        QCOMPARE(cpf.toString(), cpfAfter);
        QCOMPARE(cnpj.toString(), cnpjAfter);
    }

    // With the row deleted there is nothing to check: the answer is false and no message is shown.
    void checkWithoutRowAnswersFalseSilently()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        exec(database.db(), u"delete from EMPRESAS"_s);
        QVERIFY(!registers::checkInstitutionAsking(database.db(), u"Orlan Quesda"_s));
        QCOMPARE(messages.texts(), QStringList());
    }

    void sampleInstitution_data()
    {
        // The operator name decides whether the first-access question is asked at all.
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes clears it") << u"Orlan Quesda"_s << true << true << true;
        QTest::newRow("no keeps it") << u"Orlan Quesda"_s << false << true << false;
        // An answer is queued here too, but it is never consumed because this operator is not
        // asked.
        QTest::newRow("not asked of Zelora") << u"Zelora"_s << true << false << false;
    }
    // The fresh database already holds the sample row, whose CNPJ must equal
    // kSampleInstitutionCnpj. A logo is stored first to show that clearing the texts leaves the
    // pictures alone.
    void sampleInstitution()
    {
        QFETCH(QString, operatorName);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, cleared);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QByteArray logo = pictureBytes("BMP");
        exec(database.db(), u"update EMPRESAS set IMGLOGO = :L where COD_EMPRESA = 1"_s,
            {{u"L"_s, logo}});
        const QVariantMap sample = storedTexts(database.db());
        QCOMPARE(sample.value(u"CNPJ"_s).toString(),
            QString::fromUtf16(registers::kSampleInstitutionCnpj));
        // Queues the answer the next question will receive.
        messages.answer({answer});

        // The sample row is otherwise complete: kept, it passes.
        QCOMPARE(registers::checkInstitutionAsking(database.db(), operatorName), !cleared);

        QStringList expected;
        // Trace for "yes": the question is asked, the texts are cleared, and the check then fails
        // on the now empty legal name and returns false. Trace for "no": the sample row is kept
        // and passes, so the answer is true.
        if (asked)
            expected
                << u"É seu primeiro acesso, seja bem vindo!!!\nFaça o seu cadastro da empresa inicialmente."_s;
        if (cleared)
            expected << u"RAZAO_SOCIAL não informada !!!"_s;
        QCOMPARE(messages.texts(), expected);
        if (asked) {
            QCOMPARE(messages.entries().first().kind, Kind::Question);
            QCOMPARE(messages.entries().first().title, u"ATENÇÃO"_s);
        }
        // Cleared means empty strings in every text column, not NULL.
        QVariantMap empty;
        for (const QString &column : kTextColumns)
            empty.insert(column, u""_s);
        QCOMPARE(storedTexts(database.db()), cleared ? empty : sample);
        // The logo survives every row, whether cleared or kept.
        QCOMPARE(stored(database.db(), u"IMGLOGO"_s).toByteArray(), logo);
    }

    // --- rules of the registration screen ---

    void confirmation_data()
    {
        // Columns overlaid on completeValues() before the confirmation rule runs on them.
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("message");
        const QString document = u"CPF ou CNPJ não informado !!!"_s;
        QTest::newRow("complete") << QVariantMap() << QString();
        QTest::newRow("legal name of 6") << QVariantMap {{u"RAZAO_SOCIAL"_s, u"Escola"_s}}
                                         << u"RAZAO_SOCIAL não informada !!!"_s;
        // Both the trade name and the e-mail are empty, and only the trade-name message appears,
        // so the trade name is checked before the e-mail.
        QTest::newRow("first failure only") << QVariantMap {{u"FANTASIA"_s, u""_s},
            {u"E_MAIL"_s, u""_s}} << u"Nome Fantasia não informada !!!"_s;
        QTest::newRow("address of 6")
            << QVariantMap {{u"ENDERECO"_s, u"Rua A1"_s}} << u"Endereço não informado !!!"_s;
        QTest::newRow("district of 1")
            << QVariantMap {{u"BAIRRO"_s, u"C"_s}} << u"Bairro não informado !!!"_s;
        QTest::newRow("city of 2")
            << QVariantMap {{u"CIDADE"_s, u"Ri"_s}} << u"Cidade não informada !!!"_s;
        QTest::newRow("state of 0") << QVariantMap {{u"UF"_s, u""_s}} << u"UF não informada !!!"_s;
        // Ten characters in both documents fail, while eleven in either one (the next two rows)
        // pass. The confirmation tests only their length here, not their check digits.
        QTest::newRow("CPF of 10, CNPJ of 10")
            << QVariantMap {{u"CPF"_s, u"1234567890"_s}, {u"CNPJ"_s, u"1144477700"_s}} << document;
        QTest::newRow("CPF of 11")
            << QVariantMap {{u"CPF"_s, u"12345678909"_s}, {u"CNPJ"_s, u""_s}} << QString();
        QTest::newRow("CNPJ of 11") << QVariantMap {{u"CNPJ"_s, u"11444777000"_s}} << QString();
        // Both fail, and the e-mail message wins because the e-mail is checked before the CEP.
        QTest::newRow("e-mail of 10 before CEP of 7")
            << QVariantMap {{u"E_MAIL"_s, u"a@escola.b"_s}, {u"CEP"_s, u"1301000"_s}}
            << u"E_MAIL não informado !!!"_s;
        QTest::newRow("mobile of 10")
            << QVariantMap {{u"CELULAR"_s, u"1998888777"_s}} << u"CELULAR não informado !!!"_s;
        QTest::newRow("CEP of 7") << QVariantMap {{u"CEP"_s, u"1301000"_s}}
                                  << u"CEP não informado !!!"_s;
    }
    // confirmationFailure() is pure: it returns the first failing message, or an empty string when
    // the row may be saved.
    void confirmation()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, message);
        QCOMPARE(registers::confirmationFailure(institutionFrom(merged(completeValues(), changes))),
            message);
    }

    void exitChecks_data()
    {
        // Stored as int; the enum is rebuilt with InstitutionField(field) in exitChecks().
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        // One letter per expected notice, in order. For example, "EI" means an error box followed
        // by a plain box.
        QTest::addColumn<QString>("kinds"); // E error box, I plain box
        const auto f = [](InstitutionField field) { return int(field); };
        // The trailing space counts: "Escola " has seven characters and passes, where "Escola"
        // with six fails.
        QTest::newRow("legal name of 7")
            << f(InstitutionField::RazaoSocial) << u"Escola "_s << QStringList() << QString();
        QTest::newRow("legal name of 6")
            << f(InstitutionField::RazaoSocial) << u"Escola"_s
            << QStringList {u"Razão Social e ou Nome não informada !!!"_s} << u"E"_s;
        QTest::newRow("trade name of 6")
            << f(InstitutionField::Fantasia) << u"Aurora"_s
            << QStringList {u"Nome Fantasia ou Apelido não informado !!!"_s} << u"E"_s;
        // The address needs only two characters on leaving, unlike the six-character row refused
        // by the confirmation.
        QTest::newRow("address of 2")
            << f(InstitutionField::Endereco) << u"R1"_s << QStringList() << QString();
        QTest::newRow("address of 1") << f(InstitutionField::Endereco) << u"R"_s
                                      << QStringList {u"Endereço não informado !!!"_s} << u"E"_s;
        QTest::newRow("district of 1") << f(InstitutionField::Bairro) << u"C"_s
                                       << QStringList {u"BAIRRO não informado !!!"_s} << u"E"_s;
        QTest::newRow("city of 1") << f(InstitutionField::Cidade) << u"X"_s
                                   << QStringList {u"CIDADE não informada !!!"_s} << u"E"_s;
        QTest::newRow("state of 2")
            << f(InstitutionField::Uf) << u"MG"_s << QStringList() << QString();
        QTest::newRow("state of 1") << f(InstitutionField::Uf) << u"M"_s
                                    << QStringList {u"UF não informado !!!"_s} << u"E"_s;
        QTest::newRow("CEP of 8") << f(InstitutionField::Cep) << u"13010000"_s << QStringList()
                                  << QString();
        QTest::newRow("CEP of 7") << f(InstitutionField::Cep) << u"1301000"_s
                                  << QStringList {u"CEP não informado !!!"_s} << u"E"_s;
        // One message shared by every refused e-mail row.
        const QStringList badMail {u"E_MAIL inválido !!!"_s};
        QTest::newRow("e-mail") << f(InstitutionField::EMail) << u"escola@aurora.br"_s
                                << QStringList() << QString();
        QTest::newRow("e-mail of 10")
            << f(InstitutionField::EMail) << u"a@escola.b"_s << badMail << u"E"_s;
        QTest::newRow("e-mail without @")
            << f(InstitutionField::EMail) << u"escola.aurora.br"_s << badMail << u"E"_s;
        QTest::newRow("e-mail without point")
            << f(InstitutionField::EMail) << u"escola@aurora"_s << badMail << u"E"_s;
        // An empty document passes silently on leaving; whether one is present is left to the
        // confirmation.
        QTest::newRow("CPF empty")
            << f(InstitutionField::Cpf) << QString() << QStringList() << QString();
        QTest::newRow("CPF valid")
            << f(InstitutionField::Cpf) << u"123.456.789-09"_s << QStringList() << QString();
        // A wrong check digit gives two notices: the validator's own error box, then the screen's
        // plain box.
        QTest::newRow("CPF wrong")
            << f(InstitutionField::Cpf) << u"123.456.789-00"_s
            << QStringList {u"C.P.F. Inválido !"_s, u"CPF inválido!!!"_s} << u"EI"_s;
        // Too few digits give the validator a different first message, but the same second one.
        QTest::newRow("CPF short")
            << f(InstitutionField::Cpf) << u"1234567"_s
            << QStringList {u"Valor informado não é válido !"_s, u"CPF inválido!!!"_s} << u"EI"_s;
        QTest::newRow("CNPJ empty")
            << f(InstitutionField::Cnpj) << QString() << QStringList() << QString();
        QTest::newRow("CNPJ valid")
            << f(InstitutionField::Cnpj) << u"11222333000181"_s << QStringList() << QString();
        QTest::newRow("CNPJ wrong")
            << f(InstitutionField::Cnpj) << u"11222333000180"_s
            << QStringList {u"C.N.P.J. Inválido !"_s, u"C.N.P.J. inválido!!!"_s} << u"EI"_s;
    }
    // exitCheck() returns its notices without showing them, so the test can compare their texts,
    // kinds and titles directly.
    void exitChecks()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, kinds);
        const Problems notices = registers::exitCheck(InstitutionField(field), text);
        QStringList texts;
        QString shown;
        for (const Problem &notice : notices) {
            texts << notice.text;
            // Any kind other than Information is written as E.
            shown += notice.kind == Problem::Kind::Information ? u'I' : u'E';
            // The validators' own box carries their caption.
            if (notice.text.endsWith(u" !"_s))
                QCOMPARE(notice.title, u"Atenção!"_s);
        }
        QCOMPARE(texts, messages);
        QCOMPARE(shown, kinds);
    }

    // Worked example: the first 25 characters give "Escola Estadual Aurora Bo", and an empty trade
    // name is filled with its first 20, "Escola Estadual Auro". A trade name already typed is
    // kept. The short legal name "Escola" fills nothing.
    void tradeNameFromLegalName()
    {
        const QString legal = u"Escola Estadual Aurora Boreal"_s.left(25);
        QCOMPARE(registers::fantasiaAfterRazaoSocial(legal, QString()), legal.left(20));
        QCOMPARE(registers::fantasiaAfterRazaoSocial(legal, u"Aurora"_s), u"Aurora"_s);
        QCOMPARE(registers::fantasiaAfterRazaoSocial(u"Escola"_s, QString()), QString());
    }

    void saveAndLoad()
    {
        // Starts from an empty table, so loadInstitution() must report that there is no row.
        test::TestDatabase database;
        exec(database.db(), u"delete from EMPRESAS"_s);
        QVERIFY(!registers::loadInstitution(database.db()));

        // The first save inserts the row, which then loads back with code 1.
        Institution row = institutionFrom(completeValues());
        // An apostrophe and an accented letter must survive the round trip unchanged.
        row.RAZAO_SOCIAL = u"Biblioteca D'Ávila"_s;
        row.IMGFUNDO = pictureBytes("JPEG");
        row.IMGLOGO = pictureBytes("BMP");
        registers::saveInstitution(database.db(), row);
        auto loaded = registers::loadInstitution(database.db());
        QVERIFY(loaded);
        QCOMPARE(loaded->COD_EMPRESA, 1);
        QCOMPARE(loaded->RAZAO_SOCIAL, u"Biblioteca D'Ávila"_s);
        // The mobile number that completeValues() supplies.
        QCOMPARE(loaded->CELULAR, u"19988887777"_s);
        QCOMPARE(loaded->IMGFUNDO, row.IMGFUNDO);
        QCOMPARE(loaded->IMGLOGO, row.IMGLOGO);

        // Saved again: the one row is updated; no picture is stored as null.
        row.CIDADE = u"São José dos Campos"_s;
        // An emptied picture must be stored as NULL, as checked below.
        row.IMGFUNDO.clear();
        registers::saveInstitution(database.db(), row);
        db::Transaction transaction(database.db());
        // The second save updated the single row instead of inserting another.
        QCOMPARE(db::scalar(database.db(), u"select count(*) from EMPRESAS"_s).toInt(), 1);
        transaction.commit();
        QCOMPARE(stored(database.db(), u"CIDADE"_s).toString(), u"São José dos Campos"_s);
        QVERIFY(stored(database.db(), u"IMGFUNDO"_s).isNull());

        // A statement the server refuses changes nothing.
        exec(database.db(),
            u"alter table EMPRESAS add constraint CK_CIDADE_TESTE check (CIDADE <> 'Recusada')"_s);
        row.CIDADE = u"Recusada"_s;
        row.FANTASIA = u"Outro nome"_s;
        // The refusal reaches the caller as db::DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, registers::saveInstitution(database.db(), row));
        // The trade name changed in the same save is not stored either; it keeps the
        // completeValues() value, so a refused save writes nothing.
        QCOMPARE(stored(database.db(), u"FANTASIA"_s).toString(), u"EM Aurora"_s);
    }

    void sampleMarker()
    {
        // Two folders are searched, and the marker is placed only in the second, to show that
        // every listed folder is searched.
        QTemporaryDir first;
        QTemporaryDir second;
        const QStringList folders = {first.path() + u'/', second.path() + u'/'};
        Institution sample;
        sample.FANTASIA = QString::fromUtf16(registers::kSampleInstitutionFantasia);
        QVERIFY(!registers::sampleMarkerPresent(folders));
        // Trace: the trade name equals the sample's and no marker was found, so registering clears
        // the sample.
        QVERIFY(registers::registrationClearsSample(sample, false));
        writeFile(second, u"Bancos.INI"_s, "");
        QVERIFY(registers::sampleMarkerPresent(folders));
        // With the marker present, the sample is kept.
        QVERIFY(!registers::registrationClearsSample(sample, true));
        sample.FANTASIA = u"Biblioteca Aurora"_s;
        // Any other trade name is never treated as the sample, even without the marker.
        QVERIFY(!registers::registrationClearsSample(sample, false));
    }

    // --- the registration screen ---

    void newRegistrationWithoutRow()
    {
        // With no row, the screen starts a new registration with code 0001 (locked), UF defaulting
        // to SP, and every other field empty.
        Screen s;
        exec(s.db(), u"delete from EMPRESAS"_s);
        QVERIFY(s.open());
        QCOMPARE(s.screen->windowTitle(), u"Cadastro de Empresa"_s);
        QCOMPARE(s.screen->GCod->text(), u"0001"_s);
        QVERIFY(!s.screen->GCod->isEnabled());
        QCOMPARE(s.screen->GUF->text(), u"SP"_s);
        for (QLineEdit *field : {s.screen->GNom, s.screen->GFan, s.screen->GEnder, s.screen->GBai,
                 s.screen->GCid, s.screen->GCEP, s.screen->GFax, s.screen->GEMail, s.screen->GCPF,
                 s.screen->GCNPJ, s.screen->GInsc})
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        // The phone fields' empty text still holds separators, so only their digits are compared.
        for (QLineEdit *phone : {s.screen->GFon1, s.screen->GFon2, s.screen->GCelular})
            QCOMPARE(phone->text().remove(u'(').remove(u')').remove(u'-'), QString());
        QCOMPARE(s.messages.texts(), QStringList());
    }

    void sampleRowOnTheScreen_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("cleared") << false;
        QTest::newRow("kept where marked") << true;
    }
    // FONE_2 is given an eight-digit number to show how a number without an area code is
    // displayed. Without the marker, the screen opens with the sample cleared; with it, the sample
    // is shown.
    void sampleRowOnTheScreen()
    {
        QFETCH(bool, marked);
        Screen s;
        exec(s.db(), u"update EMPRESAS set FONE_2 = '33334444' where COD_EMPRESA = 1"_s);
        const QVariantMap before = storedTexts(s.db());
        if (marked)
            s.markInstallation();
        QVERIFY(s.open());
        const TFCadEmpresa &screen = *s.screen;
        QCOMPARE(screen.GNom->text(), marked ? u"Biblioteca Zelora"_s : QString());
        QCOMPARE(screen.GCNPJ->text(), marked ? u"11222333000181"_s : QString());
        QCOMPARE(screen.GCid->text(), marked ? u"São Paulo"_s : QString());
        QCOMPARE(screen.GUF->text(), u"SP"_s);
        // Stored digits are shown written; a number without area code has none.
        QCOMPARE(screen.GFon1->displayText(), marked ? u"(11) 3333-4444"_s : QString());
        QCOMPARE(screen.GFon2->displayText(), marked ? u"3333-4444"_s : QString());
        QCOMPARE(screen.GCelular->displayText(), marked ? u"(11) 99999-8888"_s : QString());

        // Closed without "&Confirma" (with the focus on an empty legal name):
        // nothing of the clearing is stored, and nothing is checked.
        QVERIFY(screen.GNom->hasFocus());
        // Closing without confirming must leave the stored row as it was and show nothing.
        s.screen->reject();
        QTest::qWait(30);
        QCOMPARE(storedTexts(s.db()), before);
        QCOMPARE(s.messages.texts(), QStringList());
    }

    void typedRegistrationIsSaved()
    {
        // Starts with no row, so everything typed forms a new registration.
        Screen s;
        exec(s.db(), u"delete from EMPRESAS"_s);
        QVERIFY(s.open());
        TFCadEmpresa &screen = *s.screen;
        // The cursor is set to the start of the field before typing so that masked fields fill
        // from their first position.
        const auto type = [](QLineEdit *field, const QString &text) {
            field->setFocus();
            field->setCursorPosition(0);
            test::typeText(field, text);
        };
        type(screen.GNom, u"Escola Municipal São João D'Ávila"_s);
        type(screen.GFan, u"São João"_s);
        type(screen.GEnder, u"Praça da Matriz, 1"_s);
        type(screen.GBai, u"Centro"_s);
        type(screen.GCid, u"Jaú"_s);
        // The default SP is cleared so the typed UF replaces it instead of being appended.
        screen.GUF->clear();
        type(screen.GUF, u"SP"_s);
        type(screen.GCEP, u"17201000"_s);
        type(screen.GFon1, u"1436221111"_s);
        type(screen.GCelular, u"14988887777"_s);
        type(screen.GEMail, u"escola@jau.sp.gov.br"_s);
        type(screen.GCPF, u"123.456.789-09"_s);
        type(screen.GInsc, u"ISENTO"_s);
        QCOMPARE(screen.GFon1->displayText(), u"(14) 3622-1111"_s);
        // Lets any checks set off by the focus changes run before the test asserts that none
        // complained.
        QCoreApplication::processEvents();
        QCOMPARE(s.messages.texts(), QStringList());

        // Confirming saves the row, shows one information message, accepts the dialog and hides
        // it.
        screen.BConf->click();
        QCOMPARE(s.messages.texts(), QStringList {u"Gravado com sucesso!!!"_s});
        QCOMPARE(s.messages.entries().first().kind, Kind::Information);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(!screen.isVisible());
        const QVariantMap row = storedTexts(s.db());
        QCOMPARE(row.value(u"RAZAO_SOCIAL"_s).toString(), u"Escola Municipal São João D'Ávila"_s);
        QCOMPARE(row.value(u"FANTASIA"_s).toString(), u"São João"_s);
        QCOMPARE(row.value(u"CIDADE"_s).toString(), u"Jaú"_s);
        QCOMPARE(row.value(u"FONE_1"_s).toString(), u"1436221111"_s);
        // FONE_2 was never typed into, so it is stored empty.
        QCOMPARE(row.value(u"FONE_2"_s).toString(), QString());
        QCOMPARE(row.value(u"CELULAR"_s).toString(), u"14988887777"_s);
        // The CPF is stored as its digits, like the CNPJ.
        QCOMPARE(row.value(u"CPF"_s).toString(), u"12345678909"_s);
        QCOMPARE(row.value(u"CNPJ"_s).toString(), QString());
        QCOMPARE(row.value(u"INS_ESTADUAL"_s).toString(), u"ISENTO"_s);
        // No background chosen: no picture file.
        QVERIFY(!QFile::exists(s.history.filePath(u"ImgFrente.jpg"_s)));
    }

    // CEP, telephones and CNPJ typed in their usual writing are taken whole,
    // shown in their field's form once left, and stored in their columns'.
    void punctuatedNumbersAreStoredWhole()
    {
        Screen s;
        // The four columns are emptied so their fields start blank and the typed text is all they
        // hold.
        setColumns(s.db(),
            merged(completeValues(),
                {{u"CEP"_s, u""_s}, {u"FONE_1"_s, u""_s}, {u"CELULAR"_s, u""_s},
                    {u"CNPJ"_s, u""_s}}));
        QVERIFY(s.open());
        TFCadEmpresa &screen = *s.screen;
        const auto typeAndLeave = [&s](QLineEdit *field, const QString &text) {
            field->setFocus();
            QTest::keyClicks(field, text);
            s.leave(field);
        };
        // Traces: "12245-000" keeps only its digits, "12245000". The phone "12 3456 7890" is shown
        // as "(12) 3456-7890" and stored as "1234567890". The mobile "+55 (12) 9 8765-4321" loses
        // its leading 55 and is stored as "12987654321".
        typeAndLeave(screen.GCEP, u"12245-000"_s);
        typeAndLeave(screen.GFon1, u"12 3456 7890"_s);
        typeAndLeave(screen.GCelular, u"+55 (12) 9 8765-4321"_s);
        typeAndLeave(screen.GCNPJ, u"11.222.333/0001-81"_s);
        QCOMPARE(s.messages.texts(), QStringList());
        QCOMPARE(screen.GCEP->text(), u"12245000"_s);
        QCOMPARE(screen.GFon1->text(), u"(12) 3456-7890"_s);
        QCOMPARE(screen.GCelular->text(), u"(12) 98765-4321"_s);
        QCOMPARE(screen.GCNPJ->text(), u"11222333000181"_s);

        screen.BConf->click();
        QCOMPARE(s.messages.texts(), QStringList {u"Gravado com sucesso!!!"_s});
        QCOMPARE(stored(s.db(), u"CEP"_s).toString(), u"12245000"_s);
        QCOMPARE(stored(s.db(), u"FONE_1"_s).toString(), u"1234567890"_s);
        QCOMPARE(stored(s.db(), u"CELULAR"_s).toString(), u"12987654321"_s);
        QCOMPARE(stored(s.db(), u"CNPJ"_s).toString(), u"11222333000181"_s);
    }

    // A number that does not fit its column even without punctuation is
    // refused on leaving and on "&Confirma", and kept as typed.
    void numbersThatDoNotFitAreRefused_data()
    {
        // An objectName, looked up with findChild().
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Fifteen digits are refused against the CNPJ's fourteen.
        QTest::newRow("CNPJ with a digit too many")
            << u"GCNPJ"_s << u"11.222.333/0001-812"_s
            << u"CNPJ com dígitos demais: foram digitados 15 dígitos e o CNPJ tem 14."_s;
        QTest::newRow("CEP with a letter")
            << u"GCEP"_s << u"12245-00O"_s
            << u"CEP inválido: o caractere \"O\" não é aceito. Digite os números; pontos, "
               u"barras, traços, parênteses e espaços são aceitos."_s;
        // A field that holds up to 15 characters cannot fit two numbers, even once the punctuation
        // is removed.
        QTest::newRow("two numbers in the mobile")
            << u"GCelular"_s << u"(12) 98765-4321 / 3456-7890"_s
            << u"CELULAR longo demais: \"(12) 98765-4321 / 3456-7890\" não cabe no campo, que "
               u"guarda até 15 caracteres."_s;
    }
    void numbersThatDoNotFitAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Screen s;
        // Completes every column so that only the field under test can fail.
        setColumns(s.db(), completeValues());
        const QVariantMap before = storedTexts(s.db());
        QVERIFY(s.open());
        TFCadEmpresa &screen = *s.screen;
        auto *edit = screen.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        // Selects the stored value so the typed text replaces it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        s.leave(edit);
        // Refused on leaving: one message, the focus stays in the field, and the text is kept
        // exactly as typed.
        QCOMPARE(s.messages.texts(), QStringList {message});
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), typed);

        // The confirmation refuses the same value again with an error, keeps the dialog open and
        // stores nothing.
        screen.BConf->click();
        QCOMPARE(s.messages.texts(), (QStringList {message, message}));
        QCOMPARE(s.messages.entries().last().kind, Kind::Error);
        QVERIFY(screen.isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(storedTexts(s.db()), before);
    }

    void confirmationStopsAtTheFirstFailure()
    {
        // The marker keeps the sample row, so every other field is already complete.
        Screen s;
        s.markInstallation();
        QVERIFY(s.open());
        TFCadEmpresa &screen = *s.screen;
        const QVariantMap before = storedTexts(s.db());
        // setText() sends no key events, so no field is checked on leaving and only the
        // confirmation judges these values.
        screen.GEMail->setText(u"a@escola.b"_s);
        screen.GCEP->setText(u"0100100"_s);
        screen.BConf->click();
        // Both the e-mail and the CEP are short, but only the e-mail message appears.
        QCOMPARE(s.messages.texts(), QStringList {u"E_MAIL não informado !!!"_s});
        QCOMPARE(s.messages.entries().first().kind, Kind::Error);
        QVERIFY(screen.isVisible());
        QCOMPARE(storedTexts(s.db()), before);

        screen.GEMail->setText(u"biblioteca@escola.br"_s);
        screen.BConf->click();
        // Once the e-mail is fixed, the next confirmation stops at the CEP and still stores
        // nothing.
        QCOMPARE(s.messages.lastText(), u"CEP não informado !!!"_s);
        QCOMPARE(storedTexts(s.db()), before);

        // With both fixed, the save goes through and the new e-mail is stored.
        screen.GCEP->setText(u"01001000"_s);
        screen.BConf->click();
        QCOMPARE(s.messages.lastText(), u"Gravado com sucesso!!!"_s);
        QCOMPARE(stored(s.db(), u"E_MAIL"_s).toString(), u"biblioteca@escola.br"_s);
    }

    void leavingAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // The key used to leave the field. The arrow keys leave a field just as Enter does.
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("fantasia");
        const int enter = Qt::Key_Return;
        // A 25-character legal name left with Down fills the empty trade name with its first 20
        // characters.
        QTest::newRow("legal name fills the trade name")
            << u"GNom"_s << u"Escola Estadual Aurora Bx"_s << int(Qt::Key_Down) << QStringList()
            << u"Escola Estadual Auro"_s;
        QTest::newRow("short legal name")
            << u"GNom"_s << u"Escola"_s << enter
            << QStringList {u"Razão Social e ou Nome não informada !!!"_s} << QString();
        // Both the validator's message and the screen's own appear when leaving.
        QTest::newRow("wrong CPF")
            << u"GCPF"_s << u"123.456.789-00"_s << enter
            << QStringList {u"C.P.F. Inválido !"_s, u"CPF inválido!!!"_s} << u"EE Aurora"_s;
        QTest::newRow("valid CNPJ")
            << u"GCNPJ"_s << u"11222333000181"_s << enter << QStringList() << u"EE Aurora"_s;
        QTest::newRow("CEP of 7") << u"GCEP"_s << u"1301000"_s << int(Qt::Key_Up)
                                  << QStringList {u"CEP não informado !!!"_s} << u"EE Aurora"_s;
    }
    void leavingAField()
    {
        // The rows run on an empty table, and the focus starts on the legal name.
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QStringList, messages);
        QFETCH(QString, fantasia);
        Screen s;
        exec(s.db(), u"delete from EMPRESAS"_s);
        QVERIFY(s.open());
        TFCadEmpresa &screen = *s.screen;
        QVERIFY(screen.GNom->hasFocus());
        auto *edit = screen.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // For other fields, the legal name is filled to pass and the focus is moved by mouse, so
        // the legal name's own exit check cannot step in before the field under test.
        if (edit != screen.GNom) {
            // The legal name is left for the field under test: it passes.
            screen.GNom->setText(u"Escola Estadual Aurora"_s);
            screen.GFan->setText(u"EE Aurora"_s);
            edit->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
        }
        QVERIFY(edit->hasFocus());
        test::typeText(edit, text);
        s.leave(edit, Qt::Key(key));

        QCOMPARE(s.messages.texts(), messages);
        // A failing field gets the focus back, and the field the focus had
        // moved to is not checked.
        QCOMPARE(edit->hasFocus(), !messages.isEmpty());
        // The trade name changes only in the legal-name row; elsewhere it keeps what was set.
        QCOMPARE(screen.GFan->text(), fantasia);
    }

    void pictures()
    {
        // The marker keeps the complete sample row, so confirming succeeds once the pictures are
        // chosen.
        Screen s;
        s.markInstallation();
        const QByteArray jpeg = pictureBytes("JPEG", QSize(64, 48));
        const QByteArray bmp = pictureBytes("BMP", QSize(20, 10));
        const QString jpegFile = writeFile(s.files, u"fundo.jpg"_s, jpeg);
        const QString bmpFile = writeFile(s.files, u"logo.bmp"_s, bmp);
        // PNG bytes under a .jpg name: the refusal below shows the file's content is checked, not
        // its extension.
        const QString pngFile = writeFile(s.files, u"falso.jpg"_s, pictureBytes("PNG"));

        // Chosen, then closed without "&Confirma": nothing stored.
        QVERIFY(s.open(jpegFile));
        // Clicking the background opens the chooser with the JPEG filter and shows the chosen
        // picture.
        QTest::mouseClick(s.screen->IFundo, Qt::LeftButton);
        QCOMPARE(s.filters, QStringList {u"JPEG Image File (*.jpg)"_s});
        QCOMPARE(s.screen->IFundo->image().size(), QSize(64, 48));
        // Rejecting discards the chosen picture, so IMGFUNDO stays NULL.
        s.screen->reject();
        QVERIFY(stored(s.db(), u"IMGFUNDO"_s).isNull());

        // A file that is not a JPEG picture is refused.
        QVERIFY(s.open(pngFile));
        // Calls the click handler directly; the refused file leaves the row and the picture empty.
        s.screen->IFundoClick();
        QCOMPARE(s.messages.texts(),
            QStringList {u"O arquivo escolhido não é uma imagem JPEG válida."_s});
        QVERIFY(s.screen->row().IMGFUNDO.isEmpty());
        QVERIFY(s.screen->IFundo->image().isNull());
        // Cleared so the success check below sees only its own message.
        s.messages.clear();

        QVERIFY(s.open(bmpFile));
        // Clicking the logo asks for bitmaps instead.
        QTest::mouseClick(s.screen->GLogo, Qt::LeftButton);
        QCOMPARE(s.filters.last(), u"Bitmaps (*.bmp)"_s);
        QCOMPARE(s.screen->GLogo->image().size(), QSize(20, 10));
        // Replaces the chooser so the background click returns the JPEG while the logo chosen
        // above stays.
        s.screen->setFileChooser([&](QWidget *, const QString &) { return jpegFile; });
        s.screen->IFundoClick();
        // Created before confirming so it catches the one backgroundSaved emission, whose pixmap
        // has the background's size.
        QSignalSpy background(s.screen.get(), &TFCadEmpresa::backgroundSaved);
        s.screen->BConf->click();
        QCOMPARE(s.messages.texts(), QStringList {u"Gravado com sucesso!!!"_s});
        QCOMPARE(background.count(), 1);
        QCOMPARE(background.first().first().value<QPixmap>().size(), QSize(64, 48));
        QCOMPARE(stored(s.db(), u"IMGFUNDO"_s).toByteArray(), jpeg);
        QCOMPARE(stored(s.db(), u"IMGLOGO"_s).toByteArray(), bmp);
        // The confirmation also writes the background's exact bytes to ImgFrente.jpg in the
        // history folder.
        QFile cached(s.history.filePath(u"ImgFrente.jpg"_s));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), jpeg);

        // Shown again when the screen is opened next.
        QVERIFY(s.open());
        QCOMPARE(s.screen->IFundo->image().size(), QSize(64, 48));
        QCOMPARE(s.screen->GLogo->image().size(), QSize(20, 10));
    }

    void databaseErrorKeepsTheScreen()
    {
        // The constraint makes the server refuse this city, so the save fails after the screen's
        // own checks pass.
        Screen s;
        s.markInstallation();
        exec(s.db(),
            u"alter table EMPRESAS add constraint CK_CIDADE_TESTE check (CIDADE <> 'Recusada')"_s);
        QVERIFY(s.open());
        s.screen->GCid->setText(u"Recusada"_s);
        s.screen->GNom->setText(u"Biblioteca Nova Esperança"_s);
        s.screen->BConf->click();
        // One error message naming the constraint. The dialog stays open and not accepted, the
        // typed values remain, and the stored legal name is unchanged.
        QCOMPARE(s.messages.entries().size(), 1);
        QCOMPARE(s.messages.entries().first().kind, Kind::Error);
        QVERIFY2(s.messages.lastText().contains(u"CK_CIDADE_TESTE"_s),
            qPrintable(s.messages.lastText()));
        QVERIFY(s.screen->isVisible());
        QCOMPARE(s.screen->result(), 0);
        QCOMPARE(s.screen->GCid->text(), u"Recusada"_s);
        QCOMPARE(s.screen->GNom->text(), u"Biblioteca Nova Esperança"_s);
        QCOMPARE(stored(s.db(), u"RAZAO_SOCIAL"_s).toString(), u"Biblioteca Zelora"_s);
    }

    void registrationChangedElsewhereIsShownAgain()
    {
        // Another connection commits a change after the screen has loaded the row.
        Screen s;
        s.markInstallation();
        QVERIFY(s.open());
        test::OtherWorkstation other(s.database);
        other.commit(u"update EMPRESAS set CIDADE = 'Campinas' where COD_EMPRESA = 1"_s);
        s.screen->GNom->setText(u"Biblioteca Nova Esperança"_s);
        // Saving is refused and the screen reloads the row. The typed legal name is lost and the
        // other workstation's city is shown.
        s.screen->BConf->click();
        QCOMPARE(s.messages.texts(),
            QStringList {u"Este registro foi alterado em outra estação; ele será recarregado."_s});
        QVERIFY(s.screen->isVisible());
        QCOMPARE(s.screen->GNom->text(), u"Biblioteca Zelora"_s);
        QCOMPARE(s.screen->GCid->text(), u"Campinas"_s);
        QCOMPARE(stored(s.db(), u"RAZAO_SOCIAL"_s).toString(), u"Biblioteca Zelora"_s);

        // Once reloaded, saving again succeeds and keeps the other workstation's city.
        s.screen->GNom->setText(u"Biblioteca Nova Esperança"_s);
        s.screen->BConf->click();
        QCOMPARE(s.messages.lastText(), u"Gravado com sucesso!!!"_s);
        QCOMPARE(stored(s.db(), u"RAZAO_SOCIAL"_s).toString(), u"Biblioteca Nova Esperança"_s);
        QCOMPARE(stored(s.db(), u"CIDADE"_s).toString(), u"Campinas"_s);
    }

    // --- the main window ---
};

// Creates the application object the widgets need and runs every test slot.
QTEST_MAIN(TstInstitution)
#include "tst_institution.moc"
