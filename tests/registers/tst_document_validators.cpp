/*
 * Data-driven checks of the CPF and CNPJ validators: each row feeds one text to the failure
 * function, which returns the message to show or an empty string, and to the matching boolean
 * function, which must agree with it. A last test pins the wording of the message and caption
 * constants.
 */
#include "registers/DocumentValidators.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana::registers;

class TstDocumentValidators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cpf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: acceptable
        const QString invalid = QString::fromUtf16(kCpfInvalid);
        const QString tooShort = QString::fromUtf16(kCpfTooShort);
        QTest::newRow("digits") << u"12345678909"_s << QString();
        QTest::newRow("punctuated") << u"123.456.789-09"_s << QString();
        QTest::newRow("trailing blank") << u"123.456.789-09 "_s << QString();
        QTest::newRow("ones") << u"11111111111"_s << QString();
        QTest::newRow("zeros") << u"00000000000"_s << QString();
        // Check digits follow the mod-11 rule: 100000046 weighted 10 down to 2 gives 10+12+12=34,
        // remainder 1, so the digit is 0; the second pass over ten digits gives 45, again
        // remainder 1.
        QTest::newRow("remainders 1 give 0") << u"10000004600"_s << QString();
        QTest::newRow("remainders 0 give 0") << u"10000003700"_s << QString();
        QTest::newRow("remainder 10 gives 1") << u"10000002810"_s << QString();
        // Empty input and a mask with no digits both pass, so a blank field is never refused.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("bare mask") << u"   .   .   -  "_s << QString();
        QTest::newRow("wrong check digits") << u"12345678900"_s << invalid;
        QTest::newRow("first check digit wrong") << u"12345678919"_s << invalid;
        QTest::newRow("typed with an error") << u"123.456.789-00"_s << invalid;
        // Nine to twelve digits give the invalid message; fewer than nine digits give the
        // too-short one instead.
        QTest::newRow("nine digits") << u"123456789"_s << invalid;
        QTest::newRow("ten digits") << u"1234567890"_s << invalid;
        QTest::newRow("twelve digits") << u"123456789091"_s << invalid;
        QTest::newRow("eight digits") << u"12345678"_s << tooShort;
        QTest::newRow("no digit") << u"abc.def"_s << tooShort;
        QTest::newRow("blanks only") << u"   "_s << tooShort;
        QTest::newRow("mask with one blank less") << u"   .   .   - "_s << tooShort;
    }
    void cpf()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(cpfFailure(text), message);
        // ValidaCPF must be true exactly when cpfFailure returns no message.
        QCOMPARE(ValidaCPF(text), message.isEmpty());
    }

    void cnpj_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("digits") << u"11222333000181"_s << true;
        QTest::newRow("punctuated") << u"11.222.333/0001-81"_s << true;
        QTest::newRow("zeros") << u"00000000000000"_s << true;
        QTest::newRow("remainders 1 give 0") << u"11222333002800"_s << true;
        QTest::newRow("remainders 0 give 0") << u"11222333001900"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("bare mask") << u"  .   .   /    -  "_s << true;
        QTest::newRow("wrong check digit") << u"11222333000180"_s << false;
        // Eleven ones pass as a CPF, but fourteen ones fail here because the CNPJ weights give a
        // different check digit.
        QTest::newRow("ones") << u"11111111111111"_s << false;
        QTest::newRow("twelve digits") << u"112223330001"_s << false;
        QTest::newRow("fifteen digits") << u"112223330001811"_s << false;
        // CNPJ has a single message, so input with no digits gets the same invalid text.
        QTest::newRow("no digit") << u"xx./-"_s << false;
    }
    void cnpj()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(cnpjFailure(text), valid ? QString() : QString::fromUtf16(kCnpjInvalid));
        QCOMPARE(ValidaCNPJ(text), valid);
    }

    void messagesAndCaption()
    {
        QCOMPARE(QString::fromUtf16(kCpfInvalid), u"C.P.F. Inválido !"_s);
        QCOMPARE(QString::fromUtf16(kCpfTooShort), u"Valor informado não é válido !"_s);
        QCOMPARE(QString::fromUtf16(kCnpjInvalid), u"C.N.P.J. Inválido !"_s);
        QCOMPARE(QString::fromUtf16(kValidatorCaption), u"Atenção!"_s);
    }
};

// Runs without an application object, since only plain functions are called.
QTEST_APPLESS_MAIN(TstDocumentValidators)
#include "tst_document_validators.moc"
