/*
 * Checks how typed CNPJ, CPF, CEP and telephone text is turned into the value a column stores, or
 * refused with a message. `normaliseNumber` takes a kind, the typed text, the column width and an
 * optional label, and returns the value or a failure. `shownNumber` turns a stored value back into
 * what the screen shows, and `punctuatedWidth` gives the room a field needs. The helpers in the
 * anonymous namespace rebuild the exact Portuguese messages, so each data row states the expected
 * failure text rather than a fragment of it.
 */
#include "registers/PunctuatedNumbers.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana::registers;

// Lets `QTest::addColumn<NumberKind>` and `QFETCH` carry the enum through `QVariant`; without it
// the data-driven rows below would not compile.
Q_DECLARE_METATYPE(livrana::registers::NumberKind)

namespace {
// Expected message for a refused character. `character` is the first one not accepted in the typed
// text, so blanks, dots, slashes, dashes and parentheses before it are passed over: in "3333-4444
// ramal 2" it is "r".
QString badCharacter(const QString &label, const QString &character)
{
    return u"%1 inválido: o caractere \"%2\" não é aceito. Digite os números; pontos, barras, "
           u"traços, parênteses e espaços são aceitos."_s.arg(label, character);
}

// `%1` appears twice, so the first `arg(label)` fills both places before `typed` and `expected`
// fill `%2` and `%3`. For example, "11.222.333/0001-812" gives 15 typed digits against the CNPJ's
// 14.
QString tooManyDigits(const QString &label, int typed, int expected)
{
    return u"%1 com dígitos demais: foram digitados %2 dígitos e o %1 tem %3."_s.arg(label)
        .arg(typed)
        .arg(expected);
}

// Expected message when the stored form would not fit the column. `typed` is quoted verbatim and
// `width` is the column's character count.
QString tooLong(const QString &label, const QString &typed, int width)
{
    return u"%1 longo demais: \"%2\" não cabe no campo, que guarda até %3 caracteres."_s
        .arg(label, typed)
        .arg(width);
}
} // namespace

// Each slot calls the free functions directly, so no database or widgets are involved.
class TstPunctuatedNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is typed, the column's width, and the stored value or the message.
    void normalise_data()
    {
        // The expected outcome is held in two columns, `stored` and `failure`, and only one of
        // them is meaningful for a row.
        QTest::addColumn<NumberKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("failure"); // empty: accepted

        const auto cnpj = NumberKind::Cnpj;
        QTest::newRow("CNPJ punctuated")
            << cnpj << u"11.222.333/0001-81"_s << 14 << u"11222333000181"_s << QString();
        QTest::newRow("CNPJ digits only")
            << cnpj << u"11222333000181"_s << 14 << u"11222333000181"_s << QString();
        QTest::newRow("CNPJ pasted with blanks")
            << cnpj << u" 11 222 333 / 0001-81\t"_s << 14 << u"11222333000181"_s << QString();
        // Too many digits for the kind is reported with the digit count (`tooManyDigits`), not as
        // a width overflow, even though 15 digits would also exceed width 14.
        QTest::newRow("CNPJ too long") << cnpj << u"11.222.333/0001-812"_s << 14 << QString()
                                       << tooManyDigits(u"CNPJ"_s, 15, 14);
        // The letters "O" stand where zeros belong; the first of them is the character the message
        // names.
        QTest::newRow("CNPJ with a letter") << cnpj << u"11.222.333/OOO1-81"_s << 14 << QString()
                                            << badCharacter(u"CNPJ"_s, u"O"_s);
        // Fewer digits are left to the check digits' verdict.
        QTest::newRow("CNPJ incomplete")
            << cnpj << u"11.222.333/0001"_s << 14 << u"112223330001"_s << QString();
        // A mask with no digits at all is accepted and stores an empty value, so clearing a field
        // never raises an error.
        QTest::newRow("CNPJ bare mask")
            << cnpj << u"  .   .   /    -  "_s << 14 << QString() << QString();

        const auto cpf = NumberKind::Cpf;
        QTest::newRow("CPF punctuated")
            << cpf << u"123.456.789-09"_s << 11 << u"12345678909"_s << QString();
        QTest::newRow("CPF digits only")
            << cpf << u"12345678909"_s << 11 << u"12345678909"_s << QString();
        QTest::newRow("CPF pasted with blanks")
            << cpf << u"  123 456 789 09 "_s << 11 << u"12345678909"_s << QString();
        // Width 15 is wide enough for the text, so only the digit count can refuse this row: 12
        // digits against the CPF's 11.
        QTest::newRow("CPF too long")
            << cpf << u"123.456.789-091"_s << 15 << QString() << tooManyDigits(u"CPF"_s, 12, 11);
        QTest::newRow("CPF with a letter")
            << cpf << u"123.456.789-x9"_s << 11 << QString() << badCharacter(u"CPF"_s, u"x"_s);
        // A leading "+" is refused for CPF, although the telephone kinds accept it for a country
        // code.
        QTest::newRow("CPF takes no plus sign")
            << cpf << u"+12345678909"_s << 11 << QString() << badCharacter(u"CPF"_s, u"+"_s);

        const auto cep = NumberKind::Cep;
        QTest::newRow("CEP punctuated") << cep << u"12245-000"_s << 8 << u"12245000"_s << QString();
        QTest::newRow("CEP with a dot")
            << cep << u"12.245-000"_s << 8 << u"12245000"_s << QString();
        QTest::newRow("CEP digits only") << cep << u"12245000"_s << 8 << u"12245000"_s << QString();
        QTest::newRow("CEP pasted with blanks")
            << cep << u" 12245 - 000 "_s << 9 << u"12245000"_s << QString();
        // "12245-0001" holds 9 digits against the CEP's 8.
        QTest::newRow("CEP too long")
            << cep << u"12245-0001"_s << 8 << QString() << tooManyDigits(u"CEP"_s, 9, 8);
        QTest::newRow("CEP with letters")
            << cep << u"CEP 12245-000"_s << 8 << QString() << badCharacter(u"CEP"_s, u"C"_s);
        // The digit count is right (8), but the 8-character stored form cannot fit a 5-character
        // column. The failure is therefore `tooLong`, quoting the text as typed.
        QTest::newRow("CEP in a column narrower than the CEP")
            << cep << u"12245-000"_s << 5 << QString() << tooLong(u"CEP"_s, u"12245-000"_s, 5);

        // Readers' and employees' telephones: stored as written.
        const auto text = NumberKind::PhoneText;
        // `PhoneText` values are stored punctuated: the area code goes in parentheses, then a
        // blank, then the number split by a dash before its last four digits.
        QTest::newRow("phone written")
            << text << u"(11) 99999-0000"_s << 15 << u"(11) 99999-0000"_s << QString();
        // Eleven bare digits become "(11) 99999-0000": two for the area code, five and four for
        // the number.
        QTest::newRow("phone digits only")
            << text << u"11999990000"_s << 15 << u"(11) 99999-0000"_s << QString();
        QTest::newRow("phone without blank")
            << text << u"(11)3333-4444"_s << 15 << u"(11) 3333-4444"_s << QString();
        QTest::newRow("phone pasted with blanks")
            << text << u"  11  3333 4444 "_s << 15 << u"(11) 3333-4444"_s << QString();
        // The "+55" country code is dropped, and the separate "9" joins the rest, giving the same
        // 11-digit mobile form as above.
        QTest::newRow("phone with the country code and a spaced 9")
            << text << u"+55 (11) 9 9999-0000"_s << 15 << u"(11) 99999-0000"_s << QString();
        // Eight digits with no area code become "3333-4444"; the dot is replaced by the dash.
        QTest::newRow("phone without area code")
            << text << u"3333.4444"_s << 15 << u"3333-4444"_s << QString();
        // A number beginning 0800 keeps its own grouping; only the run of two blanks collapses to
        // one.
        QTest::newRow("0800 kept as written")
            << text << u"0800  123 4567"_s << 15 << u"0800 123 4567"_s << QString();
        // This writing is stored as its bare 11 digits, with the sign, parentheses, blanks and
        // dash removed, not in the area-code layout.
        QTest::newRow("long writing kept as digits")
            << text << u"+1 (212) 555-0100"_s << 15 << u"12125550100"_s << QString();
        // Sixteen digits cannot fit width 15 in any form, so the failure is `tooLong` with the
        // label "Telefone" and the text as typed.
        QTest::newRow("phone too long") << text << u"0800 1234 5678 9012"_s << 15 << QString()
                                        << tooLong(u"Telefone"_s, u"0800 1234 5678 9012"_s, 15);
        QTest::newRow("phone with letters") << text << u"3333-4444 ramal 2"_s << 15 << QString()
                                            << badCharacter(u"Telefone"_s, u"r"_s);
        // Punctuation with no digits is accepted as an empty value, like the bare CNPJ mask.
        QTest::newRow("phone punctuation only")
            << text << u"(  )    -    "_s << 15 << QString() << QString();

        // The institution's telephones: stored as digits.
        const auto digits = NumberKind::PhoneDigits;
        // `PhoneDigits` values keep only the digits: "(11) 3333-4444" is stored as 10 digits.
        QTest::newRow("digits phone written")
            << digits << u"(11) 3333-4444"_s << 15 << u"1133334444"_s << QString();
        // The country code 55 is dropped here too, leaving 11 digits.
        QTest::newRow("digits phone with the country code")
            << digits << u"+55 11 99999-8888"_s << 15 << u"11999998888"_s << QString();
        QTest::newRow("digits phone pasted with blanks")
            << digits << u" 14 3622 1111 "_s << 15 << u"1436221111"_s << QString();
        // Sixteen digits exceed the 15-character column even with no punctuation, so the row is
        // refused as too long.
        QTest::newRow("digits phone too long")
            << digits << u"1234 5678 9012 3456"_s << 15 << QString()
            << tooLong(u"Telefone"_s, u"1234 5678 9012 3456"_s, 15);
        QTest::newRow("digits phone with a letter")
            << digits << u"11 3333-444a"_s << 15 << QString()
            << badCharacter(u"Telefone"_s, u"a"_s);
    }
    void normalise()
    {
        QFETCH(NumberKind, kind);
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(QString, stored);
        QFETCH(QString, failure);
        // Called without a label, so the messages use the kind's own name ("CNPJ", "CPF", "CEP",
        // "Telefone").
        const NormalisedNumber number = normaliseNumber(kind, typed, width);
        QCOMPARE(number.failure, failure);
        // `accepted()` must agree with the failure text: accepted exactly when there is no
        // message.
        QCOMPARE(number.accepted(), failure.isEmpty());
        // A refused value is kept as typed, for the operator to put right.
        QCOMPARE(number.value, failure.isEmpty() ? stored : typed);
        // An accepted value never exceeds the column's width, whichever of the rows above produced
        // it.
        if (number.accepted())
            QVERIFY(number.value.size() <= width);
    }

    // Passing a fourth argument replaces the kind's name in the message. The " ou " joining two
    // numbers is refused at its "o", because the blank before it is accepted.
    void messagesNameTheField()
    {
        QCOMPARE(
            normaliseNumber(NumberKind::PhoneText, u"9999-0000 ou 8888-0000"_s, 15, u"Celular"_s)
                .failure,
            badCharacter(u"Celular"_s, u"o"_s));
    }

    // The institution's telephones are shown written and stored as digits:
    // what is shown is read back as what is stored.
    void shownPhonesReadBackAsStored_data()
    {
        // `stored` is the column's digit form and `shown` is what the screen displays for it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with area code") << u"1133334444"_s << u"(11) 3333-4444"_s;
        QTest::newRow("mobile") << u"11999998888"_s << u"(11) 99999-8888"_s;
        QTest::newRow("without area code") << u"33334444"_s << u"3333-4444"_s;
        // A 0800 number is shown exactly as its stored digits, without the area-code layout.
        QTest::newRow("0800") << u"08001234567"_s << u"08001234567"_s;
        // An empty value stays empty both ways.
        QTest::newRow("empty") << QString() << QString();
    }
    void shownPhonesReadBackAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Stored digits must be shown in the written form listed in the row.
        QCOMPARE(shownNumber(NumberKind::PhoneDigits, stored), shown);
        // Typing the shown form back, with width 15, must give the same stored digits, so opening
        // and saving a record leaves it unchanged.
        QCOMPARE(normaliseNumber(NumberKind::PhoneDigits, shown, 15).value, stored);
        // The other kinds are shown as stored.
        QCOMPARE(shownNumber(NumberKind::PhoneText, stored), stored);
        // A CEP is shown as its stored digits, without the dash.
        QCOMPARE(shownNumber(NumberKind::Cep, u"12245000"_s), u"12245000"_s);
    }

    // Each kind's usual writing fits the room its field is given.
    void fieldsHoldTheUsualWriting()
    {
        // Each width is the length of the usual writing: 18 for the CNPJ, 14 for the CPF, 9 for
        // the CEP, and 19 for a telephone with "+55".
        QCOMPARE(punctuatedWidth(NumberKind::Cnpj), int(u"11.222.333/0001-81"_s.size()));
        QCOMPARE(punctuatedWidth(NumberKind::Cpf), int(u"123.456.789-09"_s.size()));
        QCOMPARE(punctuatedWidth(NumberKind::Cep), int(u"12245-000"_s.size()));
        QCOMPARE(punctuatedWidth(NumberKind::PhoneText), int(u"+55 (11) 99999-0000"_s.size()));
    }
};

// No widgets are used, so a core application is enough to run these tests.
QTEST_GUILESS_MAIN(TstPunctuatedNumbers)
#include "tst_punctuated_numbers.moc"
