/*
 * Fills an empty library database with reproducible demonstration data: authors, publishers,
 * literary classes, titles, copies, readers, employees, loans, renewals and reservations. seedDemo
 * first checks the requested sizes and that none of these tables has rows. It then draws
 * everything into an in-memory Plan from one seeded Random, in a fixed order: authors, titles,
 * copies and people first. LoanPlanner then chooses open loans, widens the date window until the
 * copies can hold the returned loans, settles the days, lays out the returned loans and draws
 * reservations. Writer inserts the plan table by table in batched transactions, drawing the free
 * texts from a second stream, and then alignSequence runs for each generator against its table's
 * key column. Every day is an offset from one anchor date, so a seed and a date always give the
 * same rows.
 */
#include "DemoSeeder.h"

#include "DbError.h"
#include "Sql.h"
#include "Text.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {

// Rows written per transaction.
constexpr qint64 kBatchRows = 20'000;

// Days are counted from the anchor day: 0 is "today", negative days are past.
constexpr int kBaseWindowDays = 730; // loans cover about the last two years
constexpr int kMaxWindowDays = 3650; // more loans than ten years can hold are refused
constexpr int kRecentAcquisition = 150; // recent titles came at least this long ago
// Marks a loan that is still open. No real day offset comes near this value, so any loan whose
// returned field equals it counts as open.
constexpr int kNoReturn = std::numeric_limits<int>::min();

// ------------------------------------------------------------ random numbers

// std::mt19937 gives the same sequence on every platform; the distributions
// of the standard library do not, so the few needed here are written out.
class Random
{
public:
    explicit Random(quint32 seed)
        : m_engine(seed)
    { }

    // Uniform in [lo, hi].
    int between(int lo, int hi)
    {
        // Takes the top 32 bits of a 32-bit draw times the range size, which maps the draw onto
        // [0, range) without division. For example, between(0, 9) is (x * 10) >> 32, which gives 0
        // to 9. The 64-bit arithmetic keeps hi - lo + 1 from overflowing, even for the full int
        // range.
        const quint64 range = quint64(qint64(hi) - qint64(lo) + 1);
        return int(qint64(lo) + qint64((quint64(m_engine()) * range) >> 32));
    }
    // Uniform in [0, 1).
    double unit() { return m_engine() / 4294967296.0; }
    // Uniform in (0, 1].
    double unitOpenBelow() { return (double(m_engine()) + 1.0) / 4294967296.0; }
    // unit() lies in [0, 1), so chance(0) is always false and chance(1) always true.
    bool chance(double probability) { return unit() < probability; }

    template<typename Container>
    const auto &pick(const Container &items)
    {
        // One uniform index. The container must not be empty, since between(0, -1) has no valid
        // result. The reference points into the container, which must outlive its use.
        return items[std::size_t(between(0, int(std::size(items)) - 1))];
    }

    // An index drawn with the given relative weights.
    template<typename Container>
    int weighted(const Container &weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        // Subtracts each weight from a roll in [0, total) until the roll falls inside one weight.
        // For example, with weights {35, 30, 18} and roll 40, the first weight is skipped (40 ≥
        // 35) and 5 < 30 picks index 1.
        int roll = between(0, total - 1);
        int index = 0;
        for (int w : weights) {
            if (roll < w)
                return index;
            roll -= w;
            ++index;
        }
        // Reached only if the weights do not cover the roll. With positive weights the roll is
        // always below the total, so the loop returns first.
        return index - 1;
    }

private:
    // The only state. Every draw advances it, so the order of the draws decides every later value.
    std::mt19937 m_engine;
};

// Picks an index from cumulative weights (ascending, last one the total).
int pickCumulative(Random &random, const std::vector<double> &cumulative)
{
    // Scales a draw in [0, 1) by the total and takes the first running sum above it. For example,
    // sums {2, 5, 6} and roll 4.1 give index 1. An entry equal to the one before it (zero weight)
    // is never chosen, because upper_bound skips past it.
    const double roll = random.unit() * cumulative.back();
    const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), roll);
    // The min keeps the result in range if no sum exceeds the roll, for instance when every weight
    // is zero; the last entry is then picked.
    return int(std::min<std::ptrdiff_t>(it - cumulative.begin(), std::ssize(cumulative) - 1));
}

// ------------------------------------------------------------------- words

struct Noun
{
    QString word;
    // Chooses the article, the "de" contraction and the adjective form used with the word.
    bool feminine;
};

// Masculine and feminine forms. adjectiveFor picks one by the noun's gender, and adjectives that
// do not change repeat the same word.
struct Adjective
{
    QString masculine;
    QString feminine;
};

// Drawn uniformly by personName, and by comicsTitle for "As Aventuras de" titles.
const QString kMaleNames[] = {
    u"João"_s,
    u"José"_s,
    u"Pedro"_s,
    u"Lucas"_s,
    u"Gabriel"_s,
    u"Matheus"_s,
    u"Rafael"_s,
    u"Gustavo"_s,
    u"Felipe"_s,
    u"Guilherme"_s,
    u"Bruno"_s,
    u"Thiago"_s,
    u"Leonardo"_s,
    u"Rodrigo"_s,
    u"Carlos"_s,
    u"Daniel"_s,
    u"Eduardo"_s,
    u"Marcelo"_s,
    u"André"_s,
    u"Ricardo"_s,
    u"Fernando"_s,
    u"Vinícius"_s,
    u"Paulo"_s,
    u"Antônio"_s,
    u"Francisco"_s,
    u"Luiz"_s,
    u"Miguel"_s,
    u"Arthur"_s,
    u"Heitor"_s,
    u"Davi"_s,
    u"Bernardo"_s,
    u"Samuel"_s,
    u"Enzo"_s,
    u"Otávio"_s,
    u"Caio"_s,
    u"Henrique"_s,
    u"Murilo"_s,
    u"Igor"_s,
    u"Diego"_s,
    u"Renato"_s,
    u"Sérgio"_s,
    u"Fábio"_s,
    u"Márcio"_s,
    u"Roberto"_s,
    u"Joaquim"_s,
    u"Benedito"_s,
    u"Raimundo"_s,
    u"Sebastião"_s,
    u"Wellington"_s,
    u"Anderson"_s,
    u"Cauã"_s,
    u"Théo"_s,
    u"Nicolas"_s,
    u"Lorenzo"_s,
    u"Bento"_s,
    u"Vitor"_s,
    u"Alexandre"_s,
    u"Leandro"_s,
    u"Júlio"_s,
    u"Emanuel"_s,
};

// The women's counterpart of kMaleNames. It is drawn the same way, with gender decided before the
// pick.
const QString kFemaleNames[] = {
    u"Maria"_s,
    u"Ana"_s,
    u"Juliana"_s,
    u"Mariana"_s,
    u"Fernanda"_s,
    u"Patrícia"_s,
    u"Aline"_s,
    u"Camila"_s,
    u"Amanda"_s,
    u"Beatriz"_s,
    u"Larissa"_s,
    u"Letícia"_s,
    u"Gabriela"_s,
    u"Bruna"_s,
    u"Jéssica"_s,
    u"Vanessa"_s,
    u"Luana"_s,
    u"Júlia"_s,
    u"Sofia"_s,
    u"Alice"_s,
    u"Laura"_s,
    u"Helena"_s,
    u"Valentina"_s,
    u"Manuela"_s,
    u"Isabela"_s,
    u"Lívia"_s,
    u"Lorena"_s,
    u"Cecília"_s,
    u"Clara"_s,
    u"Eduarda"_s,
    u"Heloísa"_s,
    u"Yasmin"_s,
    u"Rafaela"_s,
    u"Carolina"_s,
    u"Natália"_s,
    u"Adriana"_s,
    u"Cristina"_s,
    u"Sandra"_s,
    u"Tatiane"_s,
    u"Débora"_s,
    u"Renata"_s,
    u"Sônia"_s,
    u"Lúcia"_s,
    u"Francisca"_s,
    u"Antônia"_s,
    u"Raimunda"_s,
    u"Vitória"_s,
    u"Giovana"_s,
    u"Marina"_s,
    u"Rebeca"_s,
    u"Luíza"_s,
    u"Emanuelly"_s,
    u"Ágatha"_s,
    u"Catarina"_s,
    u"Bianca"_s,
    u"Priscila"_s,
    u"Simone"_s,
    u"Elaine"_s,
    u"Regina"_s,
    u"Teresa"_s,
};

// The first six are the most common ones and are drawn more often.
const QString kSurnames[] = {
    u"Silva"_s,
    u"Santos"_s,
    u"Oliveira"_s,
    u"Souza"_s,
    u"Rodrigues"_s,
    u"Ferreira"_s,
    u"Alves"_s,
    u"Pereira"_s,
    u"Lima"_s,
    u"Gomes"_s,
    u"Costa"_s,
    u"Ribeiro"_s,
    u"Martins"_s,
    u"Carvalho"_s,
    u"Almeida"_s,
    u"Lopes"_s,
    u"Soares"_s,
    u"Fernandes"_s,
    u"Vieira"_s,
    u"Barbosa"_s,
    u"Rocha"_s,
    u"Dias"_s,
    u"Nascimento"_s,
    u"Andrade"_s,
    u"Moreira"_s,
    u"Nunes"_s,
    u"Marques"_s,
    u"Machado"_s,
    u"Mendes"_s,
    u"Freitas"_s,
    u"Cardoso"_s,
    u"Ramos"_s,
    u"Gonçalves"_s,
    u"Santana"_s,
    u"Teixeira"_s,
    u"Araújo"_s,
    u"Azevedo"_s,
    u"Campos"_s,
    u"Cavalcanti"_s,
    u"Monteiro"_s,
    u"Moura"_s,
    u"Correia"_s,
    u"Pinto"_s,
    u"Duarte"_s,
    u"Castro"_s,
    u"Batista"_s,
    u"Borges"_s,
    u"Farias"_s,
    u"Medeiros"_s,
    u"Barros"_s,
    u"Pires"_s,
    u"Rezende"_s,
    u"Tavares"_s,
    u"Vasconcelos"_s,
    u"Queiroz"_s,
    u"Siqueira"_s,
    u"Sampaio"_s,
    u"Brandão"_s,
    u"Fonseca"_s,
    u"Leite"_s,
    u"Coelho"_s,
    u"Miranda"_s,
    u"Nogueira"_s,
    u"Bezerra"_s,
    u"Magalhães"_s,
    u"Xavier"_s,
    u"Prado"_s,
    u"Guimarães"_s,
    u"Aguiar"_s,
    u"Matos"_s,
    u"Peixoto"_s,
    u"Assunção"_s,
    u"Conceição"_s,
};

struct City
{
    QString name; // at most 15 characters (CIDADE)
    QString uf;
    // Area code, written in parentheses by cellPhone and homePhone.
    QString ddd;
    // Leading digits of the eight-digit CEP. cep() appends random digits to fill the rest, so a
    // two-digit prefix gets six.
    QString cepPrefix;
};

// Drawn by index. planPeople keeps one entry as the home city, where most people live, and the
// index is stored on each Person.
const City kCities[] = {
    {u"São Paulo"_s, u"SP"_s, u"11"_s, u"04"_s},
    {u"Campinas"_s, u"SP"_s, u"19"_s, u"130"_s},
    {u"Santos"_s, u"SP"_s, u"13"_s, u"110"_s},
    {u"Ribeirão Preto"_s, u"SP"_s, u"16"_s, u"140"_s},
    {u"Sorocaba"_s, u"SP"_s, u"15"_s, u"180"_s},
    {u"Rio de Janeiro"_s, u"RJ"_s, u"21"_s, u"20"_s},
    {u"Niterói"_s, u"RJ"_s, u"21"_s, u"240"_s},
    {u"Belo Horizonte"_s, u"MG"_s, u"31"_s, u"30"_s},
    {u"Uberlândia"_s, u"MG"_s, u"34"_s, u"384"_s},
    {u"Juiz de Fora"_s, u"MG"_s, u"32"_s, u"360"_s},
    {u"Curitiba"_s, u"PR"_s, u"41"_s, u"80"_s},
    {u"Londrina"_s, u"PR"_s, u"43"_s, u"860"_s},
    {u"Maringá"_s, u"PR"_s, u"44"_s, u"870"_s},
    {u"Porto Alegre"_s, u"RS"_s, u"51"_s, u"90"_s},
    {u"Caxias do Sul"_s, u"RS"_s, u"54"_s, u"950"_s},
    {u"Florianópolis"_s, u"SC"_s, u"48"_s, u"880"_s},
    {u"Joinville"_s, u"SC"_s, u"47"_s, u"892"_s},
    {u"Salvador"_s, u"BA"_s, u"71"_s, u"40"_s},
    {u"Recife"_s, u"PE"_s, u"81"_s, u"50"_s},
    {u"Fortaleza"_s, u"CE"_s, u"85"_s, u"60"_s},
    {u"Goiânia"_s, u"GO"_s, u"62"_s, u"74"_s},
    {u"Brasília"_s, u"DF"_s, u"61"_s, u"70"_s},
    {u"Belém"_s, u"PA"_s, u"91"_s, u"66"_s},
    {u"Manaus"_s, u"AM"_s, u"92"_s, u"69"_s},
    {u"São Luís"_s, u"MA"_s, u"98"_s, u"65"_s},
    {u"Natal"_s, u"RN"_s, u"84"_s, u"59"_s},
    {u"João Pessoa"_s, u"PB"_s, u"83"_s, u"58"_s},
    {u"Maceió"_s, u"AL"_s, u"82"_s, u"57"_s},
    {u"Aracaju"_s, u"SE"_s, u"79"_s, u"49"_s},
    {u"Teresina"_s, u"PI"_s, u"86"_s, u"64"_s},
    {u"Campo Grande"_s, u"MS"_s, u"67"_s, u"79"_s},
    {u"Cuiabá"_s, u"MT"_s, u"65"_s, u"78"_s},
    {u"Vitória"_s, u"ES"_s, u"27"_s, u"29"_s},
};

// At most 15 characters (BAIRRO).
const QString kNeighbourhoods[] = {
    u"Centro"_s,
    u"Vila Nova"_s,
    u"Jardim América"_s,
    u"Boa Vista"_s,
    u"Santa Cruz"_s,
    u"São José"_s,
    u"Bela Vista"_s,
    u"Vila Mariana"_s,
    u"Jardim Europa"_s,
    u"Cidade Nova"_s,
    u"Santo Antônio"_s,
    u"Alto da Glória"_s,
    u"Vila Operária"_s,
    u"Jardim Paulista"_s,
    u"Barra Funda"_s,
    u"Liberdade"_s,
    u"Aparecida"_s,
    u"Planalto"_s,
    u"Cruzeiro"_s,
    u"Primavera"_s,
    u"Novo Horizonte"_s,
    u"São Cristóvão"_s,
    u"Vila Rica"_s,
    u"Bom Retiro"_s,
    u"Industrial"_s,
    u"Universitário"_s,
};

// The repeats weight a uniform pick: Rua comes up four times in eight, Avenida twice, and Travessa
// and Alameda once each.
const QString kStreetKinds[] = {u"Rua"_s, u"Rua"_s, u"Rua"_s, u"Rua"_s, u"Avenida"_s, u"Avenida"_s,
    u"Travessa"_s, u"Alameda"_s};

// Joined after the street kind, then followed by a number from 1 to 2999.
const QString kStreets[] = {
    u"das Flores"_s,
    u"São Paulo"_s,
    u"Sete de Setembro"_s,
    u"XV de Novembro"_s,
    u"Tiradentes"_s,
    u"Dom Pedro II"_s,
    u"Santos Dumont"_s,
    u"Marechal Deodoro"_s,
    u"Rui Barbosa"_s,
    u"Getúlio Vargas"_s,
    u"José Bonifácio"_s,
    u"Barão do Rio Branco"_s,
    u"das Palmeiras"_s,
    u"dos Andradas"_s,
    u"Castro Alves"_s,
    u"Princesa Isabel"_s,
    u"Floriano Peixoto"_s,
    u"Duque de Caxias"_s,
    u"Benjamin Constant"_s,
    u"Quintino Bocaiúva"_s,
    u"Carlos Gomes"_s,
    u"Santa Catarina"_s,
    u"Bahia"_s,
    u"Amazonas"_s,
    u"Paraná"_s,
    u"das Acácias"_s,
    u"dos Ipês"_s,
    u"Anita Garibaldi"_s,
    u"Presidente Vargas"_s,
    u"Monteiro Lobato"_s,
};

// The repeats weight a uniform pick: gmail.com three times in ten, hotmail.com twice, and each
// other domain once.
const QString kMailDomains[]
    = {u"gmail.com"_s, u"gmail.com"_s, u"gmail.com"_s, u"hotmail.com"_s, u"hotmail.com"_s,
        u"yahoo.com.br"_s, u"outlook.com"_s, u"uol.com.br"_s, u"bol.com.br"_s, u"terra.com.br"_s};

// The order matters. planTitles gives publisher i the weight 30 − i, and EDITORAS writes code i +
// 1, so the first entry is the most frequent publisher.
const QString kPublishers[] = {
    u"Editora Horizonte"_s,
    u"Letras do Sul"_s,
    u"Editora Cerrado"_s,
    u"Edições Maré Alta"_s,
    u"Editora Ipê Amarelo"_s,
    u"Casa das Letras"_s,
    u"Editora Araucária"_s,
    u"Edições Vento Norte"_s,
    u"Editora Tucano"_s,
    u"Livros do Farol"_s,
    u"Editora Pitanga"_s,
    u"Editora Saber Mais"_s,
    u"Edições Jacarandá"_s,
    u"Editora Rio Claro"_s,
    u"Editora Caminho Novo"_s,
    u"Quintal Edições"_s,
    u"Editora Aprender"_s,
    u"Editora Mandacaru"_s,
    u"Edições Pé de Moleque"_s,
    u"Editora Bem-te-vi"_s,
    u"Editora Escola Viva"_s,
    u"Editora Lume"_s,
    u"Edições Serra Azul"_s,
    u"Editora Cata-vento"_s,
    u"Editora Ponto de Leitura"_s,
    u"Editora Vila Letras"_s,
    u"Nova Página Editora"_s,
    u"Editora Graúna"_s,
    u"Editora Carambola"_s,
    u"Edições do Planalto"_s,
};

// Decides which title generator, page range, subtitle list and loan length a class's titles get.
enum class Genre {
    Novel,
    Stories,
    Chronicle,
    Poetry,
    Drama,
    Children,
    Juvenile,
    Comics,
    Biography,
    // Titles are built from the class's topics with optional prefixes and suffixes, and ASSUNTO
    // gains the title.
    Subject,
    // Titles are the topic itself, and they always lend for 7 days.
    Reference
};

struct LiteraryClass
{
    // Written as NOM_CLASS and as each title's GENERO.
    QString name;
    // Written to each title's CDD column. Several classes share a number, such as the literature
    // classes under 869.x.
    QString cdd;
    QString subject; // ASSUNTO of its titles
    Genre genre;
    // The weights add up to 103, so a novel is drawn for about 18 in 103 invented titles and each
    // weight-2 class for about 2.
    int weight; // how much of the collection it makes up
    // Every Subject and Reference class has topics, since titleTexts picks from them. The other
    // genres leave the list empty.
    std::vector<QString> topics; // for the subject classes
};

// A function-local static, built on the first call. ClassIndex and the CLASSLITERARIA codes (index
// + 1) depend on the order of this list.
const std::vector<LiteraryClass> &literaryClasses()
{
    static const std::vector<LiteraryClass> classes = {
        {u"Romance"_s, u"869.3"_s, u"Literatura brasileira; romance"_s, Genre::Novel, 18, {}},
        {u"Contos"_s, u"869.3"_s, u"Literatura brasileira; contos"_s, Genre::Stories, 8, {}},
        {u"Crônicas"_s, u"869.8"_s, u"Literatura brasileira; crônicas"_s, Genre::Chronicle, 4, {}},
        {u"Poesia"_s, u"869.1"_s, u"Literatura brasileira; poesia"_s, Genre::Poetry, 6, {}},
        {u"Teatro"_s, u"869.2"_s, u"Literatura brasileira; teatro"_s, Genre::Drama, 2, {}},
        {u"Literatura infantil"_s, u"028.5"_s, u"Literatura infantil"_s, Genre::Children, 16, {}},
        {u"Literatura juvenil"_s, u"028.5"_s, u"Literatura juvenil"_s, Genre::Juvenile, 12, {}},
        {u"Histórias em quadrinhos"_s, u"741.5"_s, u"Histórias em quadrinhos"_s, Genre::Comics, 4,
            {}},
        {u"Biografias"_s, u"920"_s, u"Biografias"_s, Genre::Biography, 3, {}},
        {u"História"_s, u"900"_s, u"História"_s, Genre::Subject, 5,
            {u"História do Brasil"_s, u"História Geral"_s, u"Brasil Colônia"_s, u"Brasil Império"_s,
                u"A Era Vargas"_s, u"Antiguidade Clássica"_s, u"Idade Média"_s,
                u"Revolução Industrial"_s, u"História da América"_s, u"História da África"_s,
                u"Grandes Navegações"_s, u"História Contemporânea"_s}},
        {u"Geografia"_s, u"910"_s, u"Geografia"_s, Genre::Subject, 3,
            {u"Geografia do Brasil"_s, u"Geografia Geral"_s, u"Cartografia"_s,
                u"Climas do Brasil"_s, u"Biomas Brasileiros"_s, u"Geografia Urbana"_s,
                u"Hidrografia"_s, u"Geopolítica"_s, u"Regiões do Brasil"_s, u"Relevo e Solo"_s}},
        {u"Ciências"_s, u"500"_s, u"Ciências"_s, Genre::Subject, 4,
            {u"Ciências Naturais"_s, u"Biologia"_s, u"Química"_s, u"Física"_s, u"Ecologia"_s,
                u"Corpo Humano"_s, u"Astronomia"_s, u"Meio Ambiente"_s, u"Genética"_s,
                u"Botânica"_s, u"Zoologia"_s}},
        {u"Matemática"_s, u"510"_s, u"Matemática"_s, Genre::Subject, 3,
            {u"Matemática"_s, u"Álgebra"_s, u"Geometria"_s, u"Aritmética"_s, u"Estatística"_s,
                u"Trigonometria"_s, u"Matemática Financeira"_s, u"Frações e Decimais"_s,
                u"Cálculo"_s}},
        {u"Língua portuguesa"_s, u"469"_s, u"Língua portuguesa"_s, Genre::Subject, 3,
            {u"Gramática"_s, u"Redação"_s, u"Ortografia"_s, u"Leitura e Interpretação"_s,
                u"Literatura Brasileira"_s, u"Produção de Textos"_s, u"Língua Portuguesa"_s,
                u"Análise Sintática"_s}},
        {u"Línguas estrangeiras"_s, u"400"_s, u"Línguas estrangeiras"_s, Genre::Subject, 2,
            {u"Inglês"_s, u"Espanhol"_s, u"Francês"_s, u"Alemão"_s, u"Italiano"_s,
                u"Inglês Instrumental"_s, u"Conversação em Inglês"_s}},
        {u"Filosofia"_s, u"100"_s, u"Filosofia"_s, Genre::Subject, 2,
            {u"Filosofia"_s, u"Ética"_s, u"Lógica"_s, u"Filosofia Antiga"_s, u"Filosofia Moderna"_s,
                u"Teoria do Conhecimento"_s}},
        {u"Artes"_s, u"700"_s, u"Artes"_s, Genre::Subject, 2,
            {u"História da Arte"_s, u"Música"_s, u"Desenho"_s, u"Artes Visuais"_s,
                u"Folclore Brasileiro"_s, u"Fotografia"_s, u"Dança"_s, u"Teatro na Escola"_s}},
        {u"Religião"_s, u"200"_s, u"Religião"_s, Genre::Subject, 2,
            {u"Ensino Religioso"_s, u"Religiões do Mundo"_s, u"Mitologia Grega"_s,
                u"Mitologias Indígenas"_s, u"Religiões Afro-Brasileiras"_s}},
        {u"Ciências sociais"_s, u"300"_s, u"Ciências sociais"_s, Genre::Subject, 2,
            {u"Sociologia"_s, u"Cidadania"_s, u"Economia"_s, u"Direitos Humanos"_s,
                u"Antropologia"_s, u"Política"_s, u"Educação"_s, u"Sustentabilidade"_s}},
        {u"Obras de referência"_s, u"030"_s, u"Obras de referência"_s, Genre::Reference, 2,
            {u"Dicionário Escolar da Língua Portuguesa"_s, u"Minidicionário da Língua Portuguesa"_s,
                u"Dicionário Inglês-Português"_s, u"Dicionário Espanhol-Português"_s,
                u"Dicionário de Sinônimos e Antônimos"_s, u"Enciclopédia do Estudante"_s,
                u"Almanaque Escolar"_s, u"Atlas Geográfico Escolar"_s,
                u"Atlas Histórico do Brasil"_s, u"Dicionário Ilustrado"_s, u"Guia de Ortografia"_s,
                u"Dicionário de Regência Verbal"_s}},
    };
    return classes;
}

// Index of a class in literaryClasses().
enum ClassIndex {
    // Each value must match a position in literaryClasses(). Reordering that list changes the
    // class of every classic that uses these names.
    kNovel = 0,
    kStories = 1,
    kPoetry = 3,
    kDrama = 4,
    kChildren = 5,
    kJuvenile = 6,
    kHistory = 9,
    kSocial = 18
};

// Well-known works: every library holds some of them, often in several editions.
struct Classic
{
    QString title;
    QString subtitle;
    QString author;
    // A ClassIndex value. Every title made from this classic takes that class.
    int classIndex;
};

// Picked uniformly for about 8% of titles, so one classic can appear as several titles, each with
// its own number and ISBN.
const Classic kClassics[] = {
    {u"Dom Casmurro"_s, {}, u"Machado de Assis"_s, kNovel},
    {u"Memórias Póstumas de Brás Cubas"_s, {}, u"Machado de Assis"_s, kNovel},
    {u"Quincas Borba"_s, {}, u"Machado de Assis"_s, kNovel},
    {u"O Alienista"_s, {}, u"Machado de Assis"_s, kStories},
    {u"Iracema"_s, u"lenda do Ceará"_s, u"José de Alencar"_s, kNovel},
    {u"O Guarani"_s, {}, u"José de Alencar"_s, kNovel},
    {u"Senhora"_s, {}, u"José de Alencar"_s, kNovel},
    {u"O Cortiço"_s, {}, u"Aluísio Azevedo"_s, kNovel},
    {u"Vidas Secas"_s, {}, u"Graciliano Ramos"_s, kNovel},
    {u"São Bernardo"_s, {}, u"Graciliano Ramos"_s, kNovel},
    {u"Capitães da Areia"_s, {}, u"Jorge Amado"_s, kNovel},
    {u"A Hora da Estrela"_s, {}, u"Clarice Lispector"_s, kNovel},
    {u"Laços de Família"_s, {}, u"Clarice Lispector"_s, kStories},
    {u"O Quinze"_s, {}, u"Rachel de Queiroz"_s, kNovel},
    {u"Triste Fim de Policarpo Quaresma"_s, {}, u"Lima Barreto"_s, kNovel},
    {u"Macunaíma"_s, u"o herói sem nenhum caráter"_s, u"Mário de Andrade"_s, kNovel},
    {u"Grande Sertão: Veredas"_s, {}, u"João Guimarães Rosa"_s, kNovel},
    {u"Sagarana"_s, {}, u"João Guimarães Rosa"_s, kStories},
    {u"Memórias de um Sargento de Milícias"_s, {}, u"Manuel Antônio de Almeida"_s, kNovel},
    {u"A Moreninha"_s, {}, u"Joaquim Manuel de Macedo"_s, kNovel},
    {u"A Escrava Isaura"_s, {}, u"Bernardo Guimarães"_s, kNovel},
    {u"Olhai os Lírios do Campo"_s, {}, u"Erico Verissimo"_s, kNovel},
    {u"O Primo Basílio"_s, {}, u"Eça de Queirós"_s, kNovel},
    {u"Os Maias"_s, {}, u"Eça de Queirós"_s, kNovel},
    {u"Ensaio sobre a Cegueira"_s, {}, u"José Saramago"_s, kNovel},
    {u"As Meninas"_s, {}, u"Lygia Fagundes Telles"_s, kNovel},
    {u"O Encontro Marcado"_s, {}, u"Fernando Sabino"_s, kNovel},
    {u"Olhos d'Água"_s, {}, u"Conceição Evaristo"_s, kStories},
    {u"Os Lusíadas"_s, {}, u"Luís de Camões"_s, kPoetry},
    {u"Mensagem"_s, {}, u"Fernando Pessoa"_s, kPoetry},
    {u"Sentimento do Mundo"_s, {}, u"Carlos Drummond de Andrade"_s, kPoetry},
    {u"A Rosa do Povo"_s, {}, u"Carlos Drummond de Andrade"_s, kPoetry},
    {u"Ou Isto ou Aquilo"_s, {}, u"Cecília Meireles"_s, kPoetry},
    {u"Libertinagem"_s, {}, u"Manuel Bandeira"_s, kPoetry},
    {u"O Navio Negreiro"_s, u"tragédia no mar"_s, u"Castro Alves"_s, kPoetry},
    {u"A Arca de Noé"_s, u"poemas infantis"_s, u"Vinicius de Moraes"_s, kPoetry},
    {u"Auto da Compadecida"_s, {}, u"Ariano Suassuna"_s, kDrama},
    {u"Morte e Vida Severina"_s, u"auto de Natal pernambucano"_s, u"João Cabral de Melo Neto"_s,
        kDrama},
    {u"Reinações de Narizinho"_s, {}, u"Monteiro Lobato"_s, kChildren},
    {u"Caçadas de Pedrinho"_s, {}, u"Monteiro Lobato"_s, kChildren},
    {u"O Menino Maluquinho"_s, {}, u"Ziraldo"_s, kChildren},
    {u"Marcelo, Marmelo, Martelo"_s, {}, u"Ruth Rocha"_s, kChildren},
    {u"Bisa Bia, Bisa Bel"_s, {}, u"Ana Maria Machado"_s, kChildren},
    {u"A Droga da Obediência"_s, {}, u"Pedro Bandeira"_s, kJuvenile},
    {u"O Escaravelho do Diabo"_s, {}, u"Lúcia Machado de Almeida"_s, kJuvenile},
    {u"O Mistério do Cinco Estrelas"_s, {}, u"Marcos Rey"_s, kJuvenile},
    {u"O Meu Pé de Laranja Lima"_s, {}, u"José Mauro de Vasconcelos"_s, kJuvenile},
    {u"Os Sertões"_s, u"campanha de Canudos"_s, u"Euclides da Cunha"_s, kHistory},
    {u"Raízes do Brasil"_s, {}, u"Sérgio Buarque de Holanda"_s, kHistory},
    {u"Casa-Grande & Senzala"_s, {}, u"Gilberto Freyre"_s, kSocial},
    {u"O Povo Brasileiro"_s, u"a formação e o sentido do Brasil"_s, u"Darcy Ribeiro"_s, kSocial},
    {u"Pedagogia do Oprimido"_s, {}, u"Paulo Freire"_s, kSocial},
};

// storyTitle's pairing falls back to entry 0 or 1 when a draw repeats the noun, so the list needs
// at least two entries with distinct words.
const Noun kStoryNouns[] = {
    {u"Segredo"_s, false},
    {u"Jardim"_s, false},
    {u"Caminho"_s, false},
    {u"Rio"_s, false},
    {u"Vento"_s, false},
    {u"Menino"_s, false},
    {u"Sertão"_s, false},
    {u"Mar"_s, false},
    {u"Tempo"_s, false},
    {u"Castelo"_s, false},
    {u"Mistério"_s, false},
    {u"Sonho"_s, false},
    {u"Relógio"_s, false},
    {u"Farol"_s, false},
    {u"Silêncio"_s, false},
    {u"Viajante"_s, false},
    {u"Guardião"_s, false},
    {u"Labirinto"_s, false},
    {u"Espelho"_s, false},
    {u"Quintal"_s, false},
    {u"Navio"_s, false},
    {u"Circo"_s, false},
    {u"Retrato"_s, false},
    {u"Pássaro"_s, false},
    {u"Tesouro"_s, false},
    {u"Verão"_s, false},
    {u"Casa"_s, true},
    {u"Ilha"_s, true},
    {u"Noite"_s, true},
    {u"Estrela"_s, true},
    {u"Cidade"_s, true},
    {u"Viagem"_s, true},
    {u"Chave"_s, true},
    {u"Floresta"_s, true},
    {u"Menina"_s, true},
    {u"Lua"_s, true},
    {u"Janela"_s, true},
    {u"Estrada"_s, true},
    {u"Memória"_s, true},
    {u"Sombra"_s, true},
    {u"Carta"_s, true},
    {u"Ponte"_s, true},
    {u"Fazenda"_s, true},
    {u"Praia"_s, true},
    {u"Serra"_s, true},
    {u"Aventura"_s, true},
    {u"Tempestade"_s, true},
    {u"Promessa"_s, true},
    {u"Canção"_s, true},
    {u"Herança"_s, true},
};

// Chosen by adjectiveFor to agree with the noun, as in "A Ilha Perdida" or "O Mar Perdido".
const Adjective kAdjectives[] = {
    {u"Perdido"_s, u"Perdida"_s},
    {u"Encantado"_s, u"Encantada"_s},
    {u"Esquecido"_s, u"Esquecida"_s},
    {u"Secreto"_s, u"Secreta"_s},
    {u"Azul"_s, u"Azul"_s},
    {u"Distante"_s, u"Distante"_s},
    {u"Antigo"_s, u"Antiga"_s},
    {u"Silencioso"_s, u"Silenciosa"_s},
    {u"Invisível"_s, u"Invisível"_s},
    {u"Dourado"_s, u"Dourada"_s},
    {u"Escondido"_s, u"Escondida"_s},
    {u"Proibido"_s, u"Proibida"_s},
    {u"Amarelo"_s, u"Amarela"_s},
    {u"Inesperado"_s, u"Inesperada"_s},
    {u"Eterno"_s, u"Eterna"_s},
    {u"Selvagem"_s, u"Selvagem"_s},
    {u"Misterioso"_s, u"Misteriosa"_s},
    {u"Imaginário"_s, u"Imaginária"_s},
    {u"Vermelho"_s, u"Vermelha"_s},
};

// Each entry already carries its preposition, so it can follow a noun, an adjective or a fixed
// word such as "Contos".
const QString kComplements[] = {
    u"do Sertão"_s,
    u"de Vidro"_s,
    u"de Papel"_s,
    u"das Águas"_s,
    u"do Norte"_s,
    u"da Montanha"_s,
    u"de Outono"_s,
    u"do Cerrado"_s,
    u"da Meia-Noite"_s,
    u"de Areia"_s,
    u"do Vale"_s,
    u"sem Fim"_s,
    u"de Ouro"_s,
    u"do Pantanal"_s,
    u"da Cidade"_s,
    u"do Mar"_s,
    u"de Inverno"_s,
    u"das Estrelas"_s,
    u"do Interior"_s,
    u"da Serra"_s,
    u"de Prata"_s,
    u"da Lua Cheia"_s,
    u"do Quintal"_s,
    u"das Sombras"_s,
    u"de Domingo"_s,
    u"da Infância"_s,
    u"do Farol"_s,
    u"de Ninguém"_s,
    u"do Outro Lado"_s,
};

// Used by childrenTitle. The feminine flag picks the article and adjective form, as in
// kStoryNouns.
const Noun kAnimals[] = {
    {u"Gato"_s, false},
    {u"Jabuti"_s, false},
    {u"Macaco"_s, false},
    {u"Sapo"_s, false},
    {u"Leão"_s, false},
    {u"Tatu"_s, false},
    {u"Pato"_s, false},
    {u"Elefante"_s, false},
    {u"Papagaio"_s, false},
    {u"Cachorro"_s, false},
    {u"Tamanduá"_s, false},
    {u"Lobo"_s, false},
    {u"Jacaré"_s, false},
    {u"Girafa"_s, true},
    {u"Tartaruga"_s, true},
    {u"Coruja"_s, true},
    {u"Onça"_s, true},
    {u"Formiga"_s, true},
    {u"Zebra"_s, true},
    {u"Abelha"_s, true},
    {u"Joaninha"_s, true},
    {u"Baleia"_s, true},
    {u"Galinha"_s, true},
    {u"Arara"_s, true},
    {u"Capivara"_s, true},
    {u"Minhoca"_s, true},
};

// Relative clauses that follow an animal, as in "O Gato que Queria Voar".
const QString kDeeds[] = {
    u"que Queria Voar"_s,
    u"que Não Sabia Nadar"_s,
    u"que Perdeu o Sono"_s,
    u"que Falava com a Lua"_s,
    u"que Tinha Medo do Escuro"_s,
    u"que Contava Histórias"_s,
    u"que Foi à Escola"_s,
    u"que Morava no Farol"_s,
    u"que Colecionava Nuvens"_s,
    u"que Queria Ser Grande"_s,
    u"que Aprendeu a Ler"_s,
    u"que Adorava Chuva"_s,
};

// Used by comicsTitle, before "contra" and a noun phrase.
const QString kHeroes[] = {u"Capitão Trovão"_s, u"Capitão Relâmpago"_s, u"Super Cometa"_s,
    u"Menina Furacão"_s, u"Doutor Enigma"_s};

// Used by biographyTitle, either alone or after a fixed lead-in.
const QString kFigures[] = {
    u"Santos Dumont"_s,
    u"Tiradentes"_s,
    u"Princesa Isabel"_s,
    u"Zumbi dos Palmares"_s,
    u"Chiquinha Gonzaga"_s,
    u"Oswaldo Cruz"_s,
    u"Carlos Chagas"_s,
    u"Anita Garibaldi"_s,
    u"Dom Pedro II"_s,
    u"Tarsila do Amaral"_s,
    u"Pixinguinha"_s,
    u"Marechal Rondon"_s,
    u"Nise da Silveira"_s,
    u"Bertha Lutz"_s,
    u"Cândido Portinari"_s,
    u"Villa-Lobos"_s,
    u"Carolina Maria de Jesus"_s,
    u"Aleijadinho"_s,
    u"Irmã Dulce"_s,
    u"Luiz Gonzaga"_s,
};

// Three empty entries in ten make a bare topic the most common shape. The others end in a space so
// that they join the topic directly.
const QString kTopicPrefixes[] = {u""_s, u""_s, u""_s, u"Manual de "_s, u"Fundamentos de "_s,
    u"Noções de "_s, u"Caderno de "_s, u"Lições de "_s, u"Curso de "_s, u"Estudos de "_s};
// Half the entries are empty. The others begin with a space.
const QString kTopicSuffixes[]
    = {u""_s, u""_s, u""_s, u""_s, u" para Todos"_s, u" em Foco"_s, u" Hoje"_s, u" Essencial"_s};

// Used for novels and juvenile titles when no volume number is drawn instead.
const QString kStorySubtitles[] = {
    u"uma história de amizade"_s,
    u"uma aventura no sertão"_s,
    u"uma aventura na floresta"_s,
    u"memórias de infância"_s,
    u"edição ilustrada"_s,
    u"edição comemorativa"_s,
    u"texto integral"_s,
    u"edição de bolso"_s,
    u"nova edição"_s,
    u"uma história de família"_s,
};
// Drawn for 35% of invented poetry titles.
const QString kPoetrySubtitles[] = {u"poemas escolhidos"_s, u"antologia"_s, u"poesia reunida"_s,
    u"versos para crianças"_s, u"edição ilustrada"_s};
// Drawn for 60% of invented drama titles.
const QString kDramaSubtitles[] = {u"peça em três atos"_s, u"peça em um ato"_s, u"texto teatral"_s};
// Drawn for 35% of children's titles.
const QString kChildrenSubtitles[] = {u"edição ilustrada"_s, u"uma história para ler junto"_s,
    u"com atividades"_s, u"livro-imagem"_s};
// Drawn for 40% of biographies.
const QString kBiographySubtitles[]
    = {u"uma biografia"_s, u"vida e obra"_s, u"biografia ilustrada"_s};
// Drawn for subject titles whose 20% "º ano" draw did not happen.
const QString kTopicSubtitles[] = {
    u"ensino fundamental"_s,
    u"ensino médio"_s,
    u"teoria e prática"_s,
    u"exercícios resolvidos"_s,
    u"volume único"_s,
    u"edição revista e ampliada"_s,
    u"livro do aluno"_s,
    u"manual do professor"_s,
    u"para vestibulares"_s,
};
// Drawn for 35% of reference titles.
const QString kReferenceSubtitles[]
    = {u"edição atualizada"_s, u"nova ortografia"_s, u"edição de bolso"_s, u"edição escolar"_s};
// Drawn for about 2% of returned loans by layOut. noteFor places it after any renewal note.
const QString kLoanNotes[] = {u"Capa danificada na devolução"_s, u"Devolvido na caixa externa"_s,
    u"Leitor avisado por telefone"_s, u"Páginas sublinhadas a lápis"_s};

// ------------------------------------------------------------- small texts
//
// Every draw is a statement of its own: the operands of "+" have no fixed
// order of evaluation, and the same seed must give the same texts everywhere.

QString article(const Noun &noun, bool capital)
{
    // The capital form starts a title. The lower-case form follows "e" or "contra".
    if (noun.feminine)
        return capital ? u"A"_s : u"a"_s;
    return capital ? u"O"_s : u"o"_s;
}

// The contraction of "de" with the article, as in "Depois da Noite" or "Turma do Circo".
QString ofThe(const Noun &noun)
{
    return noun.feminine ? u"da"_s : u"do"_s;
}

QString adjectiveFor(const Noun &noun, const Adjective &adjective)
{
    return noun.feminine ? adjective.feminine : adjective.masculine;
}

// Title texts fit NOME and SUBTITULO (50 characters).
QString fitTitle(const QString &text)
{
    // Trimming after the cut drops any space left at the end of the shortened text.
    return cutToWidth(text, 50).trimmed();
}

QString storyTitle(Random &r)
{
    // The noun is drawn before the shape, so every title takes its draws in the same order.
    const Noun &noun = r.pick(kStoryNouns);
    switch (r.between(0, 6)) {
    case 0:
        return article(noun, true) + u' ' + noun.word + u' '
            + adjectiveFor(noun, r.pick(kAdjectives));
    case 1:
        return article(noun, true) + u' ' + noun.word + u' ' + r.pick(kComplements);
    case 2: {
        // A pointer, so that the fallback can aim it at another entry. If both draws give the same
        // word, it takes entry 0, or entry 1 when the draw was entry 0 itself, so the pair never
        // repeats a word.
        const Noun *other = &r.pick(kStoryNouns);
        if (other->word == noun.word)
            other = &kStoryNouns[0] == other ? &kStoryNouns[1] : &kStoryNouns[0];
        return article(noun, true) + u' ' + noun.word + u" e "_s + article(*other, false) + u' '
            + other->word;
    }
    case 3:
        // Uses the indefinite article by gender, for example "Memórias de uma Ilha".
        return u"Memórias de "_s + (noun.feminine ? u"uma "_s : u"um "_s) + noun.word;
    case 4: {
        // Drawn in its own statement because the complement below is a second draw in the same
        // expression.
        const QString adjective = adjectiveFor(noun, r.pick(kAdjectives));
        return article(noun, true) + u' ' + noun.word + u' ' + adjective + u' '
            + r.pick(kComplements);
    }
    case 5:
        // For example, "Depois do Verão" or "Depois da Tempestade".
        return u"Depois "_s + ofThe(noun) + u' ' + noun.word;
    default:
        return (noun.feminine ? u"Uma "_s : u"Um "_s) + noun.word + u' '
            + adjectiveFor(noun, r.pick(kAdjectives));
    }
}

QString childrenTitle(Random &r)
{
    const Noun &animal = r.pick(kAnimals);
    switch (r.between(0, 3)) {
    case 0:
        return article(animal, true) + u' ' + animal.word + u' ' + r.pick(kDeeds);
    case 1: {
        const Noun &other = r.pick(kAnimals);
        // A repeated animal gives "… e a Lua" rather than pairing an animal with itself.
        if (other.word == animal.word)
            return article(animal, true) + u' ' + animal.word + u" e a Lua"_s;
        return article(animal, true) + u' ' + animal.word + u" e "_s + article(other, false) + u' '
            + other.word;
    }
    case 2:
        return article(animal, true) + u' ' + animal.word + u' '
            + adjectiveFor(animal, r.pick(kAdjectives));
    default:
        // For example, "O Aniversário da Coruja".
        return u"O Aniversário "_s + ofThe(animal) + u' ' + animal.word;
    }
}

QString comicsTitle(Random &r)
{
    switch (r.between(0, 2)) {
    case 0:
        // Only the chosen list is drawn from, so this case takes one coin and one name.
        return u"As Aventuras de "_s + (r.chance(0.5) ? r.pick(kMaleNames) : r.pick(kFemaleNames));
    case 1: {
        const Noun &noun = r.pick(kStoryNouns);
        return u"Turma "_s + ofThe(noun) + u' ' + noun.word;
    }
    default: {
        // Hero and noun are drawn in separate statements, then the adjective, so the draw order is
        // fixed.
        const QString &hero = r.pick(kHeroes);
        const Noun &noun = r.pick(kStoryNouns);
        return hero + u" contra "_s + article(noun, false) + u' ' + noun.word + u' '
            + adjectiveFor(noun, r.pick(kAdjectives));
    }
    }
}

QString biographyTitle(Random &r)
{
    const QString &figure = r.pick(kFigures);
    switch (r.between(0, 3)) {
    case 0:
        return figure;
    case 1:
        return u"A Vida de "_s + figure;
    case 2:
        // For example, "Quem Foi Tiradentes?".
        return u"Quem Foi "_s + figure + u'?';
    default:
        return u"Retrato de "_s + figure;
    }
}

QString digits(Random &r, int count)
{
    QString text;
    text.reserve(count);
    // Each character is '0' plus a draw from 0 to 9. A count of 0 gives an empty string.
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + r.between(0, 9));
    return text;
}

QString cellPhone(Random &r, const City &city)
{
    // The first group is drawn in its own statement, so it always precedes the second group in the
    // draw order. The result reads as area code, a 9, four digits, a dash and four digits.
    const QString first = digits(r, 4);
    return u"("_s + city.ddd + u") 9"_s + first + u'-' + digits(r, 4);
}

QString homePhone(Random &r, const City &city)
{
    // Landlines start with a digit from 2 to 5 followed by three more. The digits are drawn before
    // the string is joined.
    const QString first = QChar(u'0' + r.between(2, 5)) + digits(r, 3);
    return u"("_s + city.ddd + u") "_s + first + u'-' + digits(r, 4);
}

QString cep(Random &r, const City &city)
{
    // Fills up to eight digits: the prefix "04" gets six random digits and "130" gets five.
    return city.cepPrefix + digits(r, 8 - int(city.cepPrefix.size()));
}

QString address(Random &r)
{
    QString text = r.pick(kStreetKinds);
    text += u' ' + r.pick(kStreets);
    text += u", "_s + QString::number(r.between(1, 2999));
    // One draw in ten adds an apartment number (10 to 240 plus 1 to 4, such as 153), another one
    // in ten adds a house number, and the other eight add nothing.
    const int complement = r.between(0, 9);
    if (complement == 0)
        text += u", apto "_s + QString::number(r.between(1, 24) * 10 + r.between(1, 4));
    else if (complement == 1)
        text += u", casa "_s + QString::number(r.between(1, 6));
    // The text written to ENDERECO is kept to 50 characters.
    return cutToWidth(text, 50);
}

// A CPF with valid check digits, digits only.
QString cpf(Random &r)
{
    // Nine random digits and then the two check digits.
    std::array<int, 11> d {};
    for (int i = 0; i < 9; ++i)
        d[std::size_t(i)] = r.between(0, 9);
    // Nine equal digits are avoided by moving the first digit up by one, with 9 wrapping to 0.
    if (std::all_of(d.begin(), d.begin() + 9, [&](int x) { return x == d[0]; }))
        d[0] = (d[0] + 1) % 10;
    // Each check digit weights the digits before it from length + 1 down to 2.
    for (int length : {9, 10}) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += d[std::size_t(i)] * (length + 1 - i);
        // Takes sum × 10 mod 11, with 10 counting as 0. For digits 1 to 9, the first sum is 210,
        // and 2100 mod 11 = 10 gives 0. The second sum is 255, and 2550 mod 11 = 9, so the result
        // is 12345678909.
        const int check = sum * 10 % 11;
        d[std::size_t(length)] = check == 10 ? 0 : check;
    }
    QString text;
    for (int x : d)
        text += QChar(u'0' + x);
    return text;
}

// Lower-case letters without accents, for e-mail addresses.
QString plainLower(const QString &text)
{
    // Form D splits an accented letter into its base letter and a combining mark. Keeping only
    // ASCII letters and digits then drops the marks, spaces and punctuation, so "João" becomes
    // "joao".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            result += c.toLower();
    }
    return result;
}

QString email(Random &r, const QString &name, const QString &domain)
{
    // The first and last words of the name. A one-word name gives the same word twice.
    const QString first = plainLower(name.section(u' ', 0, 0));
    const QString last = plainLower(name.section(u' ', -1, -1));
    // Half the addresses join the two names with a dot. Then 60% get a number from 1 to 99 before
    // the domain.
    QString local = r.chance(0.5) ? first + u'.' + last : first + last;
    if (r.chance(0.6))
        local += QString::number(r.between(1, 99));
    return local + u'@' + domain;
}

// A 13-digit bar code in the ISBN form (978/979 prefix, EAN-13 check digit).
// The nine digits after the prefix are a permutation of the title's number, so
// no two titles share a code.
QString isbnFor(qint64 titleNumber, qint64 offset, bool prefix979)
{
    constexpr qint64 kSpace = 1'000'000'000;
    constexpr qint64 kStride = 618'033'989; // prime to 10, so i -> i * stride is one-to-one
    // Multiplying by a stride that is prime to 10 and reducing mod 10^9 sends distinct title
    // numbers below 10^9 to distinct bodies. The offset, drawn once per seed, only shifts them.
    // The 979 flag is not part of the body.
    const qint64 body = (titleNumber * kStride + offset) % kSpace;
    QString code = (prefix979 ? u"979"_s : u"978"_s) + u"%1"_s.arg(body, 9, 10, QChar(u'0'));
    // EAN-13 weights the twelve digits 1, 3, 1, 3, … in turn. The check digit brings the sum up to
    // a multiple of ten: a sum of 87 gives 3, and a sum of 90 gives 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    code += QChar(u'0' + (10 - sum % 10) % 10);
    return code;
}

// ------------------------------------------------------------------ plan

struct Title
{
    int classIndex = 0;
    int classic = -1; // index into kClassics, or -1 for an invented title
    int author = 0; // index into the authors
    int publisher = 0; // index into kPublishers
    int language = 0; // index into the languages read from IDIOMAS
    // TIPO. planTitles draws 'L' for 88 titles in 100, and 'C', 'D' and 'A' for 3 each, with 'F'
    // for the rest.
    QChar type = u'L';
    // ATIVO. An inactive title's copies are all inactive, because planCopies tests this flag
    // first.
    bool active = true;
    int days = 7; // DIASDEVOL
    int copies = 1; // QTD_EXEMPLARES
    bool recent = false; // acquired inside the loan window
    double acquiredAt = 0; // position inside the window (recent) or days before it
    int acquired = 0; // day of acquisition, once the window is known
    int editionYear = 2000;
    // A relative chance of being lent. Classics start at 3, and children's and juvenile titles get
    // 1.5 times more.
    double popularity = 1;
};

struct Copy
{
    int title = 0;
    // COD_EXEMPLAR, numbered from 1 within its title.
    int number = 1;
    bool active = true;
    int openLoan = -1; // index into the loans while lent
};

struct Person
{
    // Drawn by personName and already cut to 50 characters.
    QString name;
    bool male = true;
    bool active = true;
    bool recent = false; // registered inside the loan window
    double registeredAt = 0; // as Title::acquiredAt
    int registered = 0; // day of registration, once the window is known
    int grade = 0; // 1..9 fundamental, 10..12 médio, 0 not a student
    // A negative offset from the anchor day.
    int born = 0; // day of birth
    int youngest = 0; // age in years at which the person may have registered
    int city = 0;
    double weight = 1; // how often the person borrows
};

struct Loan
{
    // Day offsets. The due day is always start + days × (1 + renewals).
    int start = 0;
    int due = 0;
    // Stays kNoReturn while the loan is open.
    int returned = kNoReturn;
    int copy = 0;
    int borrower = 0; // >= 0: reader index; < 0: employee -(index + 1)
    int renewals = 0;
    // The day of each renewal. Only the first `renewals` entries are meaningful.
    std::array<int, 2> renewedOn {};
    // Index into kLoanNotes, or -1 for no desk note.
    int noteIndex = -1;
};

struct Reservation
{
    int day = 0;
    // Encoded like Loan::borrower: a reader index, or -(employee index + 1).
    int borrower = 0;
    int title = 0;
    // planReservations sets 'F' for one tied to a loan, 'A' for one waiting on an open loan, and
    // 'C' for the rest.
    QChar situation = u'A';
    // The position of the loan it became, valid after numberLoans, or -1.
    int loan = -1;
};

struct Plan
{
    // The anchor day. Every day offset in the plan counts from it.
    QDate today;
    // Set by chooseWindow. Recent titles and people fall inside the window, older ones before it.
    int window = kBaseWindowDays;
    std::vector<QString> authors; // the classics' authors first
    // How many leading entries of authors belong to the classics. The invented authors follow
    // them.
    int classicAuthors = 0;
    std::vector<std::pair<int, QString>> languages; // COD_IDIOMA, IDIOMA
    std::vector<Title> titles;
    std::vector<Copy> copies;
    std::vector<Person> readers;
    std::vector<Person> employees;
    std::vector<Loan> loans; // in SEQUENCIA order once planned
    std::vector<Reservation> reservations;
    // Drawn once per seed and added to every ISBN body.
    qint64 isbnOffset = 0;
    // Index into kCities where 80% of people live.
    int homeCity = 0;
};

QString personName(Random &r, bool male)
{
    // A first name, then in 25% of cases a different second first name, then one or two surnames.
    QString name = male ? r.pick(kMaleNames) : r.pick(kFemaleNames);
    if (r.chance(0.25)) {
        const QString &second = male ? r.pick(kMaleNames) : r.pick(kFemaleNames);
        if (second != name)
            name += u' ' + second;
    }
    const auto surname = [&r]() -> const QString & {
        // Three draws in ten take one of the first six surnames in addition to the uniform pick,
        // which makes those six more common.
        return r.chance(0.3) ? kSurnames[std::size_t(r.between(0, 5))] : r.pick(kSurnames);
    };
    const QString &first = surname();
    if (r.chance(0.7)) {
        const QString &second = surname();
        // When the two surnames are equal, only one is written.
        if (second != first)
            name += u' ' + first;
        name += u' ' + second;
    } else {
        name += u' ' + first;
    }
    // Trimming drops a space left by the cut.
    return cutToWidth(name, 50).trimmed();
}

void planAuthors(Random &r, Plan &plan, int titles)
{
    // The classics' authors come first, each once, so classicAuthor always finds a classic's
    // author.
    for (const Classic &classic : kClassics) {
        if (std::find(plan.authors.begin(), plan.authors.end(), classic.author)
            == plan.authors.end())
            plan.authors.push_back(classic.author);
    }
    plan.classicAuthors = int(plan.authors.size());
    // One invented author per five titles, kept between 20 and 50,000. For example, 1,000 titles
    // give 200, and no titles still give 20.
    const int invented = std::clamp(titles / 5, 20, 50'000);
    std::set<QString> taken(plan.authors.begin(), plan.authors.end());
    while (int(plan.authors.size()) < plan.classicAuthors + invented) {
        QString name = personName(r, r.chance(0.5));
        // A name that is already taken is discarded and drawn again, so all author names are
        // distinct.
        if (!taken.insert(name).second)
            continue;
        plan.authors.push_back(std::move(name));
    }
}

int classicAuthor(const Plan &plan, int classic)
{
    // A linear search. planAuthors put every classic author in the list, so the end position never
    // comes back.
    const auto it = std::find(
        plan.authors.begin(), plan.authors.end(), kClassics[std::size_t(classic)].author);
    return int(it - plan.authors.begin());
}

void planTitles(Random &r, Plan &plan, int count)
{
    const auto &classes = literaryClasses();
    std::vector<int> classWeights;
    for (const LiteraryClass &c : classes)
        classWeights.push_back(c.weight);
    std::vector<int> publisherWeights;
    // Publisher i gets the weight 30 − i out of 465, so the first publisher is drawn about 6% of
    // the time and the last about 0.2%.
    for (int i = 0; i < int(std::size(kPublishers)); ++i)
        publisherWeights.push_back(int(std::size(kPublishers)) - i);
    std::vector<int> languageWeights;
    // Languages follow COD_IDIOMA order. The first gets weight 85, the second 8, the third 5 and
    // every later one 2.
    for (std::size_t i = 0; i < plan.languages.size(); ++i)
        languageWeights.push_back(i == 0 ? 85 : i == 1 ? 8 : i == 2 ? 5 : 2);
    const int classicAuthors = plan.classicAuthors;
    const int inventedAuthors = int(plan.authors.size()) - classicAuthors;

    plan.titles.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Title t;
        // About 8% of titles are classics. Their class and author are fixed, and their base
        // popularity is 3.
        if (r.chance(0.08)) {
            t.classic = r.between(0, int(std::size(kClassics)) - 1);
            t.classIndex = kClassics[std::size_t(t.classic)].classIndex;
            t.author = classicAuthor(plan, t.classic);
            t.popularity = 3;
        } else {
            t.classIndex = r.weighted(classWeights);
            // A few authors write much of the invented collection.
            const double u = r.unit();
            // Squaring a uniform draw crowds the index towards the first invented authors. With
            // 200 authors, u = 0.5 gives index 50, and half of the invented titles fall in the
            // first quarter.
            t.author = classicAuthors + int(u * u * inventedAuthors);
        }
        t.publisher = r.weighted(publisherWeights);
        // With no IDIOMAS rows the language is -1, which writeTitles turns into NULLs.
        t.language = languageWeights.empty() ? -1 : r.weighted(languageWeights);
        const int kind = r.between(0, 99);
        // The draw runs from 0 to 99: 0–87 give 'L', 88–90 'C', 91–93 'D', 94–96 'A' and 97–99
        // 'F'.
        t.type = kind < 88 ? u'L' : kind < 91 ? u'C' : kind < 94 ? u'D' : kind < 97 ? u'A' : u'F';
        t.active = !r.chance(0.03);
        const Genre genre = classes[std::size_t(t.classIndex)].genre;
        static constexpr std::array<int, 8> kDays = {7, 7, 10, 14, 14, 15, 21, 30};
        // Reference works always lend for 7 days. The others draw from the eight lengths, where 7
        // and 14 are each twice as likely as the rest.
        t.days = genre == Genre::Reference ? 7 : kDays[std::size_t(r.between(0, 7))];
        // One to five copies, with weights 35, 30, 18, 10 and 7 out of 100.
        t.copies = 1 + r.weighted(std::array<int, 5> {35, 30, 18, 10, 7});
        if (genre == Genre::Subject && t.copies < 5 && r.chance(0.3))
            ++t.copies; // schoolbooks come in sets
        t.recent = r.chance(0.15);
        // A recent title keeps a fraction of the window. An older one keeps 0 to 3650 days before
        // the window. dayFor turns either into a day once the window is chosen.
        t.acquiredAt = t.recent ? r.unit() : double(r.between(0, 3650));
        const double u = r.unit();
        // The fourth power keeps most titles near 1 and a few up to 10 times as popular. For
        // example, u = 0.5 gives 1 + 9/16 ≈ 1.56.
        t.popularity *= 1 + 9 * u * u * u * u;
        if (genre == Genre::Children || genre == Genre::Juvenile)
            t.popularity *= 1.5;
        plan.titles.push_back(t);
    }
}

void planCopies(Random &r, Plan &plan)
{
    for (int t = 0; t < int(plan.titles.size()); ++t) {
        const Title &title = plan.titles[std::size_t(t)];
        // Copies are stored title by title in order. The 3% inactive draw runs only for active
        // titles, because && skips it otherwise, and this keeps the draw count fixed by the
        // titles.
        for (int n = 1; n <= title.copies; ++n)
            plan.copies.push_back({t, n, title.active && !r.chance(0.03), -1});
    }
}

// A birthday `age` years back, as a day number.
int birthDay(Random &r, const QDate &today, int age)
{
    // The offset of the same calendar day `age` years back, less 0 to 364 days, so the person is
    // `age` years old today.
    return int(today.daysTo(today.addYears(-age))) - r.between(0, 364);
}

void planPeople(Random &r, Plan &plan, int readers, int employees)
{
    plan.homeCity = r.between(0, int(std::size(kCities)) - 1);
    const auto city
        = [&] { return r.chance(0.8) ? plan.homeCity : r.between(0, int(std::size(kCities)) - 1); };
    plan.readers.reserve(std::size_t(readers));
    for (int i = 0; i < readers; ++i) {
        Person p;
        p.male = r.chance(0.48);
        p.name = personName(r, p.male);
        // The first reader is an adult registered long ago and still active:
        // there is always someone to lend to.
        p.active = i == 0 || !r.chance(0.08);
        p.recent = i != 0 && r.chance(0.3);
        p.registeredAt = p.recent ? r.unit() : double(r.between(0, 1800));
        p.grade = i != 0 && r.chance(0.8) ? r.between(1, 12) : 0;
        // Students are 6 to 18 years old (5 + grade, plus 0 or 1). Others are 19 to 75, and the
        // first reader is 40 to 75.
        const int age
            = p.grade > 0 ? 5 + p.grade + r.between(0, 1) : r.between(i == 0 ? 40 : 19, 75);
        p.born = birthDay(r, plan.today, age);
        p.youngest = p.grade > 0 ? 4 : 16;
        p.city = city();
        const double u = r.unit();
        // Inactive readers borrow at 0.3 times the rate. The fourth power gives a few heavy
        // readers up to 9 times the base weight.
        p.weight = (p.active ? 1 : 0.3) * (1 + 8 * u * u * u * u);
        plan.readers.push_back(std::move(p));
    }
    plan.employees.reserve(std::size_t(employees));
    for (int i = 0; i < employees; ++i) {
        Person p;
        p.male = r.chance(0.35);
        p.name = personName(r, p.male);
        // The first employee is also always active, and is never recent, so registration falls
        // before the window.
        p.active = i == 0 || !r.chance(0.1);
        p.recent = i != 0 && r.chance(0.2);
        p.registeredAt = p.recent ? r.unit() : double(r.between(0, 5000));
        p.born = birthDay(r, plan.today, r.between(i == 0 ? 45 : 22, 64));
        p.youngest = 18;
        p.city = city();
        p.weight = p.active ? 1 : 0.3;
        plan.employees.push_back(std::move(p));
    }
}

// Recent acquisitions and registrations fall inside the loan window, but not
// in its last `margin` days; older ones come before the window.
int dayFor(bool recent, double at, int window, int margin)
{
    // A recent day lies at·(window − margin) days before the last margin days. With window 730,
    // margin 150 and at 0.5, that is −150 − 290 = −440. An older one lies at days before the
    // window, so at = 100 gives −830.
    if (recent)
        return -margin - int(at * (window - margin));
    return -window - int(at);
}

// Where each copy's past (returned) loans may fall: [first, last] day.
struct Span
{
    int first = 0;
    int last = 0;
    // Half the days of the span, rounded down, and 0 for an empty span. For example, days −700 to
    // −301 hold 400 / 2 = 200 loans, so each loan gets at least two days.
    qint64 capacity() const { return std::max(0, last - first + 1) / 2; }
};

// Holds the random stream and the plan by reference. run() must come before planReservations(),
// which needs the numbered loans and the settled registration days.
class LoanPlanner
{
public:
    LoanPlanner(Random &random, Plan &plan)
        : r(random)
        , p(plan)
    { }

    void run(qint64 loanCount)
    {
        // The bools add as 0 or 1. The result caps open loans at three per active borrower.
        qint64 activeBorrowers = 0;
        for (const Person &person : p.readers)
            activeBorrowers += person.active;
        for (const Person &person : p.employees)
            activeBorrowers += person.active;
        std::vector<int> lendable;
        for (int c = 0; c < int(p.copies.size()); ++c) {
            if (p.copies[std::size_t(c)].active)
                lendable.push_back(c);
        }
        // Open loans are 15% of the request, but no more than 30% of the lendable copies and three
        // per active borrower. For example, 10,000 loans over 5,000 lendable copies give
        // min(1,500, 1,500, …).
        const qint64 openCount = std::min({qint64(std::llround(double(loanCount) * 0.15)),
            qint64(lendable.size()) * 3 / 10, activeBorrowers * 3});
        p.loans.reserve(std::size_t(loanCount));

        // Open loans come first because their starts end each copy's span. The window is chosen
        // from the loans that remain. The dates are then settled so that registration days exist
        // before any borrower is drawn.
        planOpenLoans(lendable, openCount);
        const qint64 returnedCount = loanCount - openCount;
        chooseWindow(returnedCount);
        settleDates();
        // Open loans get active borrowers who were registered by the loan's start. Returned loans
        // draw their borrowers inside layOut.
        for (Loan &loan : p.loans)
            loan.borrower = borrowerFor(loan.start, true);
        planReturnedLoans(returnedCount);
        // Sorting happens last, so the loan positions stored on copies and used by
        // planReservations are the final ones.
        numberLoans();
    }

private:
    Random &r;
    Plan &p;
    std::vector<int> openStart; // per copy: start of its open loan, or 1
    std::vector<double> readerWeights;
    std::vector<double> employeeWeights;

    void planOpenLoans(const std::vector<int> &lendable, qint64 count)
    {
        // A copy with no open loan gets 1, so its span ends on day 0, the anchor day.
        openStart.assign(p.copies.size(), 1);
        if (count <= 0)
            return;
        // Weighted choice without repetition: the copies with the largest keys.
        std::vector<std::pair<double, int>> keys;
        keys.reserve(lendable.size());
        for (int c : lendable) {
            const double w = p.titles[std::size_t(p.copies[std::size_t(c)].title)].popularity;
            // log of a draw in (0, 1] is at most 0, and the open-below draw avoids log(0).
            // Dividing by the popularity moves popular copies' keys towards zero. Keeping the
            // largest keys then picks copies without repetition, in proportion to weight.
            keys.emplace_back(std::log(r.unitOpenBelow()) / w, c);
        }
        // Moves the `count` largest keys to the front. Ties break on the copy index, a strict
        // order, so the chosen set is the same with any standard library.
        std::nth_element(
            keys.begin(), keys.begin() + (count - 1), keys.end(), [](const auto &a, const auto &b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
        std::vector<int> chosen;
        for (qint64 i = 0; i < count; ++i)
            chosen.push_back(keys[std::size_t(i)].second);
        // Sorted so that the open loans take their draws in copy order, whatever order nth_element
        // left.
        std::sort(chosen.begin(), chosen.end());

        for (int c : chosen) {
            const int days = p.titles[std::size_t(p.copies[std::size_t(c)].title)].days;
            Loan loan;
            loan.copy = c;
            // 10% of loans are renewed, three in four of those once and the rest twice.
            loan.renewals = r.chance(0.1) ? (r.chance(0.75) ? 1 : 2) : 0;
            const int length = days * (1 + loan.renewals);
            // 30% are overdue: they started the full length plus 1 to 45 days ago, so the due day
            // has passed.
            if (r.chance(0.3)) { // overdue
                const int late = r.between(1, 45);
                loan.start = -(length + late);
            } else {
                // Otherwise every renewal day has passed and the due day is 0 to `days` ahead. For
                // example, 7 days with one renewal gives a start from −14 to −7 and a due day from
                // 0 to 7.
                loan.start = r.between(-length, -days * loan.renewals);
            }
            loan.due = loan.start + length;
            for (int j = 0; j < loan.renewals; ++j)
                loan.renewedOn[std::size_t(j)] = loan.start + (j + 1) * days - r.between(0, 2);
            openStart[std::size_t(c)] = loan.start;
            p.loans.push_back(loan);
        }
    }

    Span spanAt(int copy, int window) const
    {
        const Title &title = p.titles[std::size_t(p.copies[std::size_t(copy)].title)];
        const int acquired = dayFor(title.recent, title.acquiredAt, window, kRecentAcquisition);
        // Past loans may start the day after acquisition, but not before the window, and must end
        // by the day before the open loan or today. For example, acquisition on −900 with window
        // 730 gives −730 as the first day.
        return {std::max(-window, acquired + 1), openStart[std::size_t(copy)] - 1};
    }

    // Widens the window beyond two years when the copies cannot hold the loans.
    void chooseWindow(qint64 returnedCount)
    {
        // The window grows through 730, 1095, 1642, 2463 and 3650 days, and each size recomputes
        // every copy's span. Both ends of the span depend on the window, through acquisition days
        // and the window bound.
        for (int window = kBaseWindowDays;; window = window * 3 / 2) {
            window = std::min(window, kMaxWindowDays);
            qint64 capacity = 0;
            for (int c = 0; c < int(p.copies.size()); ++c)
                capacity += spanAt(c, window).capacity();
            // Accepts a window when the capacity is at least 1.25 times the returned loans, so
            // copies are not packed to the last day. It also makes the total capacity at least the
            // count, which planReturnedLoans relies on.
            if (capacity * 4 >= returnedCount * 5) {
                p.window = window;
                return;
            }
            if (window == kMaxWindowDays)
                throw DbError(u"São empréstimos demais para %1 exemplares: peça menos empréstimos "
                              u"ou mais títulos."_s.arg(p.copies.size()));
        }
    }

    void settleDates()
    {
        const int thisYear = p.today.year();
        for (Title &t : p.titles) {
            t.acquired = dayFor(t.recent, t.acquiredAt, p.window, kRecentAcquisition);
            const int acquiredYear = p.today.addDays(t.acquired).year();
            // The edition year is the acquisition year, or this year if that is earlier, less 0 to
            // 12 years.
            t.editionYear = std::min(acquiredYear, thisYear) - r.between(0, 12);
        }
        // Nobody registers before being old enough to.
        for (auto *people : {&p.readers, &p.employees}) {
            for (Person &person : *people) {
                const QDate born = p.today.addDays(person.born);
                // The day the person reaches the `youngest` age. Registration is the drawn day
                // unless that comes earlier. Recent people use a 30-day margin.
                const int earliest = int(p.today.daysTo(born.addYears(person.youngest)));
                person.registered
                    = std::max(dayFor(person.recent, person.registeredAt, p.window, 30), earliest);
            }
        }
        // Running sums of the weights, for pickCumulative, in the same order as the people.
        const auto cumulative = [](const std::vector<Person> &people) {
            std::vector<double> sums;
            double total = 0;
            for (const Person &person : people)
                sums.push_back(total += person.weight);
            return sums;
        };
        readerWeights = cumulative(p.readers);
        employeeWeights = cumulative(p.employees);
    }

    // Someone registered by the given day (and active, for loans still open).
    int borrowerFor(int day, bool mustBeActive)
    {
        const bool hasReaders = !p.readers.empty();
        const bool hasEmployees = !p.employees.empty();
        // Up to eight tries. One in ten picks an employee, if any exist; otherwise a reader is
        // picked by weight. A pick is kept when the person registered by that day and, if
        // required, is active.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const bool employee = !hasReaders || (hasEmployees && r.chance(0.1));
            const auto &people = employee ? p.employees : p.readers;
            const int index = pickCumulative(r, employee ? employeeWeights : readerWeights);
            const Person &person = people[std::size_t(index)];
            if (person.registered <= day && (person.active || !mustBeActive))
                return employee ? -(index + 1) : index;
        }
        // After eight misses it returns reader 0, or employee 0 when there are no readers. Both
        // are active and registered before the window.
        return hasReaders ? 0 : -1;
    }

    void planReturnedLoans(qint64 count)
    {
        if (count <= 0)
            return;
        const std::size_t copyCount = p.copies.size();
        std::vector<Span> spans(copyCount);
        std::vector<qint64> capacity(copyCount);
        std::vector<double> cumulative(copyCount);
        double total = 0;
        for (std::size_t c = 0; c < copyCount; ++c) {
            spans[c] = spanAt(int(c), p.window);
            capacity[c] = spans[c].capacity();
            const Title &title = p.titles[std::size_t(p.copies[c].title)];
            // A copy's share of the draw is its title's popularity times its capacity.
            cumulative[c] = total += title.popularity * double(capacity[c]);
        }
        std::vector<qint64> perCopy(copyCount, 0);
        for (qint64 i = 0; i < count; ++i) {
            std::size_t c = std::size_t(pickCumulative(r, cumulative));
            // A full copy passes the loan to the next copy in order. chooseWindow made the total
            // capacity at least the count, so a free copy is always found.
            while (perCopy[c] >= capacity[c])
                c = (c + 1) % copyCount;
            ++perCopy[c];
        }
        // Loans are laid out copy by copy, which is why numberLoans sorts them afterwards.
        for (std::size_t c = 0; c < copyCount; ++c)
            layOut(int(c), spans[c], perCopy[c]);
    }

    // Spreads a copy's returned loans over its span, one after another.
    void layOut(int copy, const Span &span, qint64 count)
    {
        if (count == 0)
            return;
        const int days = p.titles[std::size_t(p.copies[std::size_t(copy)].title)].days;
        // The span is cut into `count` equal slots, and each loan stays inside its own. For
        // example, 400 days and 3 loans give slots of about 133 days: 0–132, 133–265 and 266–399
        // from the span's start.
        const double slot = double(span.last - span.first + 1) / double(count);
        for (qint64 j = 0; j < count; ++j) {
            const int from = span.first + int(std::floor(double(j) * slot));
            const int to = span.first + int(std::floor(double(j + 1) * slot)) - 1;
            Loan loan;
            loan.copy = copy;
            int renewals = r.chance(0.1) ? (r.chance(0.75) ? 1 : 2) : 0;
            const int length = days * (1 + renewals);
            int held = 0;
            // 15% are returned late, held the full length plus 1 to 20 days. Renewed loans come
            // back after the last renewal period began. The others come back within the loan
            // period, after at least a quarter of it.
            if (r.chance(0.15))
                held = length + r.between(1, 20); // returned late
            else if (renewals > 0)
                held = r.between(days * renewals + 1, length);
            else
                held = r.between(std::max(1, days / 4), days);
            // The hold is cut to fit the slot, so loans on one copy never overlap. A slot covers
            // at least two days, so `to − from` is at least 1.
            held = std::min(held, to - from);
            loan.start = r.between(from, to - held);
            loan.returned = loan.start + held;
            loan.renewals = 0;
            // A planned renewal that falls after the return day is dropped. renewals counts only
            // the kept ones, and the due day follows from them.
            for (int k = 0; k < renewals; ++k) {
                const int on = loan.start + (k + 1) * days - r.between(0, 2);
                if (on > loan.returned)
                    break;
                loan.renewedOn[std::size_t(k)] = on;
                ++loan.renewals;
            }
            loan.due = loan.start + days * (1 + loan.renewals);
            if (r.chance(0.02))
                loan.noteIndex = r.between(0, int(std::size(kLoanNotes)) - 1);
            // Returned loans may go to people who are now inactive, as long as they had registered
            // by the start.
            loan.borrower = borrowerFor(loan.start, false);
            p.loans.push_back(loan);
        }
    }

    // SEQUENCIA follows the loan date, as at a real desk.
    void numberLoans()
    {
        // Sorted by start, with ties broken by copy, so a loan's position plus one is its
        // SEQUENCIA.
        std::sort(p.loans.begin(), p.loans.end(), [](const Loan &a, const Loan &b) {
            return a.start != b.start ? a.start < b.start : a.copy < b.copy;
        });
        for (int i = 0; i < int(p.loans.size()); ++i) {
            const Loan &loan = p.loans[std::size_t(i)];
            // Each copy then records the final position of its open loan, which writeCopies turns
            // into SEQ_LOCACAO.
            if (loan.returned == kNoReturn)
                p.copies[std::size_t(loan.copy)].openLoan = i;
        }
    }

public:
    void planReservations(qint64 count)
    {
        if (count <= 0 || p.loans.empty())
            return;
        std::vector<int> open;
        for (int i = 0; i < int(p.loans.size()); ++i) {
            if (p.loans[std::size_t(i)].returned == kNoReturn)
                open.push_back(i);
        }
        // A loan fulfils one reservation at most, and at most half the loans
        // fulfil one (a free loan is then drawn quickly): finished
        // reservations beyond that are cancelled ones instead.
        const qint64 half = count / 2;
        // For example, 1,000 reservations over 5,000 loans give 500 fulfilled, 250 waiting and 250
        // cancelled. With fewer than 1,000 loans the fulfilled part shrinks to half the loans, and
        // the rest up to 500 becomes cancelled.
        const qint64 fulfilled = std::min(half, qint64(p.loans.size()) / 2);
        // With no open loan there is nothing to wait for, so no reservation is marked 'A'.
        const qint64 waiting = open.empty() ? 0 : count / 4;
        std::vector<bool> used(p.loans.size(), false);
        const auto titleOf
            = [&](const Loan &loan) { return p.copies[std::size_t(loan.copy)].title; };
        for (qint64 i = 0; i < count; ++i) {
            Reservation res;
            if (i < fulfilled) {
                int l = r.between(0, int(p.loans.size()) - 1);
                // Steps to the next unused loan. At most half the loans are used, so one is always
                // found.
                while (used[std::size_t(l)])
                    l = (l + 1) % int(p.loans.size());
                used[std::size_t(l)] = true;
                const Loan &loan = p.loans[std::size_t(l)];
                // Made 1 to 15 days before the loan, by the loan's borrower, for the loan's title.
                res = {loan.start - r.between(1, 15), loan.borrower, titleOf(loan), u'F', l};
            } else if (i >= half && i < half + waiting) {
                const Loan &loan = p.loans[std::size_t(r.pick(open))];
                // A waiting reservation is for a title that is out on an open loan. It falls
                // within the last 30 days and not before that loan started.
                const int day = r.between(std::max(loan.start, -30), 0);
                int borrower = borrowerFor(day, true);
                // Redraws once when the pick is the open loan's own borrower.
                if (borrower == loan.borrower)
                    borrower = borrowerFor(day, true);
                res = {day, borrower, titleOf(loan), u'A', -1};
            } else {
                // A cancelled reservation may be for any title, on any day of the last 730, by
                // anyone registered by then.
                const int day = -r.between(0, kBaseWindowDays);
                res = {
                    day, borrowerFor(day, false), r.between(0, int(p.titles.size()) - 1), u'C', -1};
            }
            p.reservations.push_back(res);
        }
        // A stable sort keeps same-day reservations in draw order, so COD_RESERVA follows the day.
        std::stable_sort(p.reservations.begin(), p.reservations.end(),
            [](const Reservation &a, const Reservation &b) { return a.day < b.day; });
    }
};

// ------------------------------------------------------------------ writing

// The server's refusal with the table it was writing to in front.
DbError refusal(const QString &table, const QSqlError &error)
{
    const DbError server = DbError::fromSqlError(error);
    // Keeps the server's kind and words but puts the table name before the operator text, as in
    // "BIBL_LIVROS: Já existe…".
    return DbError(server.kind(), u"%1: %2"_s.arg(table, server.text()), server.serverText());
}

// The statement that inserts `rows` rows into `table`. More than one row goes
// through an EXECUTE BLOCK: the driver pays a fixed price on every execution
// (it closes a cursor that is not open and has the engine's complaint
// formatted), so narrow rows are written several at a time. The block's
// variables are written ": NAME" because Qt would take ":NAME" for one of its
// own placeholders; Firebird reads both forms alike.
QString insertStatement(const QString &table, const QStringList &columns, int rows)
{
    const QString columnList = columns.join(u", "_s);
    if (rows == 1) {
        // One row makes a plain insert with a ? for each column.
        const QStringList marks(columns.size(), u"?"_s);
        return u"insert into %1 (%2) values (%3)"_s.arg(table, columnList, marks.join(u", "_s));
    }
    QStringList parameters;
    QString body;
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c) {
            // Names run by row and then column, so the ? marks bind in the order fillRow appends.
            // For table T with columns A and B, two rows give "execute block (V0_0 type of column
            // T.A = ?, V0_1 …, V1_0 …, V1_1 …) as begin insert into T (A, B) values (: V0_0, :
            // V0_1); insert into T … end".
            const QString name = u"V%1_%2"_s.arg(row).arg(c);
            parameters << u"%1 type of column %2.%3 = ?"_s.arg(name, table, columns.at(c));
            values << u": "_s + name;
        }
        body += u"insert into %1 (%2) values (%3); "_s.arg(table, columnList, values.join(u", "_s));
    }
    return u"execute block (%1) as begin %2end"_s.arg(parameters.join(u", "_s), body);
}

QSqlQuery prepareInsert(const QSqlDatabase &db, const QString &table, const QString &sql)
{
    QSqlQuery query(db);
    // Forward-only, since nothing is read back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw refusal(table, query.lastError());
    return query;
}

// Writes `rows` rows, `rowsPerStatement` per execution and about kBatchRows
// per transaction; fillRow(i, values) appends row i's values in column order.
// The statements are prepared anew in every transaction: the driver ties a
// prepared statement to the transaction that was open when it was prepared.
template<typename FillRow>
void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
    int rowsPerStatement, qint64 rows, FillRow fillRow)
{
    const qsizetype width = columns.size();
    // Rounds the batch down to whole statements. For example, 3 rows per statement gives 6,666 × 3
    // = 19,998 rows. A statement wider than kBatchRows still gets one statement per transaction.
    const qint64 perTransaction
        = std::max<qint64>(1, kBatchRows / rowsPerStatement) * rowsPerStatement;
    std::vector<QVariant> values;
    values.reserve(std::size_t(width * rowsPerStatement));
    // Binds by position in the order fillRow appended, then empties the buffer for the next
    // statement.
    const auto execute = [&](QSqlQuery &query) {
        for (std::size_t v = 0; v < values.size(); ++v)
            query.bindValue(int(v), values[v]);
        if (!query.exec())
            throw refusal(table, query.lastError());
        values.clear();
    };
    const QString fullStatement = insertStatement(table, columns, rowsPerStatement);
    // Each transaction covers the rows from first up to end and commits before the next begins. An
    // exception skips the commit, but earlier batches stay written.
    for (qint64 first = 0; first < rows; first += perTransaction) {
        const qint64 end = std::min(rows, first + perTransaction);
        Transaction transaction(db);
        {
            // The queries live in this inner scope, so they are destroyed before the commit.
            std::optional<QSqlQuery> full;
            // The full-width statement is prepared only when the batch holds at least one full
            // statement.
            if (end - first >= rowsPerStatement)
                full = prepareInsert(db, table, fullStatement);
            for (qint64 i = first; i < end; ++i) {
                fillRow(i, values);
                // fillRow must append whole rows, that is, a multiple of the column count.
                Q_ASSERT(qsizetype(values.size()) % width == 0);
                // Only the last batch can leave a remainder, because the batch size is a multiple
                // of rowsPerStatement.
                if (qsizetype(values.size()) == width * rowsPerStatement)
                    execute(*full);
            }
            // The remainder gets a statement prepared for exactly its row count. For example, 50
            // rows at 8 per statement run six full statements and then one of 2 rows.
            if (!values.empty()) {
                QSqlQuery rest = prepareInsert(db, table,
                    insertStatement(table, columns, int(qsizetype(values.size()) / width)));
                execute(rest);
            }
        }
        transaction.commit();
    }
}

QVariant text(const QString &value)
{
    // An empty string is written as nullText() rather than as an empty text.
    return value.isEmpty() ? nullText() : QVariant(value);
}

class Writer
{
public:
    Writer(const QSqlDatabase &db, Plan &plan, quint32 seed)
        : m_db(db)
        , p(plan)
        , r(seed ^ 0x5bd1e995u) // texts have a stream of their own
    { }

    // Tables are written in a fixed order. Codes come before the titles that carry them, titles
    // before copies, people and copies before loans, and loans before the renewals and
    // reservations that name them.
    void writeAll()
    {
        writeCodeTables();
        writeTitles();
        writeCopies();
        writeReaders();
        writeEmployees();
        writeLoans();
        writeRenewals();
        writeReservations();
    }

private:
    QSqlDatabase m_db;
    Plan &p;
    Random r;

    // Turns a day offset into a calendar date from the anchor day.
    QDate day(int offset) const { return p.today.addDays(offset); }

    void writeCodeTables()
    {
        // Codes are list position + 1, the same numbers the titles carry in COD_AUTOR, COD_EDITORA
        // and COD_CLASSLIT.
        insertRows(m_db, u"AUTORES"_s, {u"COD_AUTOR"_s, u"NOM_AUTOR"_s}, 32,
            qint64(p.authors.size()), [&](qint64 i, std::vector<QVariant> &row) {
                row.emplace_back(int(i + 1));
                row.emplace_back(p.authors[std::size_t(i)]);
            });
        insertRows(m_db, u"EDITORAS"_s, {u"COD_EDITORA"_s, u"NOM_EDITORA"_s}, 32,
            qint64(std::size(kPublishers)), [&](qint64 i, std::vector<QVariant> &row) {
                row.emplace_back(int(i + 1));
                row.emplace_back(kPublishers[std::size_t(i)]);
            });
        const auto &classes = literaryClasses();
        insertRows(m_db, u"CLASSLITERARIA"_s, {u"COD_CLASSLIT"_s, u"NOM_CLASS"_s}, 32,
            qint64(classes.size()), [&](qint64 i, std::vector<QVariant> &row) {
                row.emplace_back(int(i + 1));
                row.emplace_back(classes[std::size_t(i)].name);
            });
    }

    std::pair<QString, QString> titleTexts(const Title &t)
    {
        const LiteraryClass &c = literaryClasses()[std::size_t(t.classIndex)];
        // A classic keeps its own title and subtitle. Of the classics without a subtitle, 30% get
        // "texto integral" or "edição comentada".
        if (t.classic >= 0) {
            const Classic &classic = kClassics[std::size_t(t.classic)];
            QString subtitle = classic.subtitle;
            if (subtitle.isEmpty() && r.chance(0.3))
                subtitle = r.chance(0.5) ? u"texto integral"_s : u"edição comentada"_s;
            return {classic.title, subtitle};
        }
        QString name;
        QString subtitle;
        switch (c.genre) {
        case Genre::Novel:
        case Genre::Juvenile:
            name = storyTitle(r);
            if (r.chance(0.3))
                subtitle
                    = r.chance(0.2) ? u"volume %1"_s.arg(r.between(1, 4)) : r.pick(kStorySubtitles);
            break;
        case Genre::Stories:
            if (r.chance(0.4)) {
                name = r.chance(0.5) ? u"Contos "_s : u"Histórias "_s;
                name += r.pick(kComplements);
            } else {
                name = storyTitle(r);
            }
            if (r.chance(0.3))
                subtitle = u"contos"_s;
            break;
        case Genre::Chronicle:
            name = r.chance(0.5) ? u"Crônicas "_s + r.pick(kComplements) : storyTitle(r);
            if (r.chance(0.3))
                subtitle = u"crônicas do cotidiano"_s;
            break;
        case Genre::Poetry:
            if (r.chance(0.5)) {
                // The braced array lives until the end of the statement, so the element it returns
                // is copied into name in time.
                name = r.pick(
                    std::array {u"Poemas "_s, u"Versos "_s, u"Canções "_s, u"Cantigas "_s});
                name += r.pick(kComplements);
            } else {
                name = storyTitle(r);
            }
            if (r.chance(0.35))
                subtitle = r.pick(kPoetrySubtitles);
            break;
        case Genre::Drama:
            name = storyTitle(r);
            if (r.chance(0.6))
                subtitle = r.pick(kDramaSubtitles);
            break;
        case Genre::Children:
            name = childrenTitle(r);
            if (r.chance(0.35))
                subtitle = r.pick(kChildrenSubtitles);
            break;
        case Genre::Comics:
            name = comicsTitle(r);
            if (r.chance(0.4))
                subtitle = u"volume %1"_s.arg(r.between(1, 30));
            break;
        case Genre::Biography:
            name = biographyTitle(r);
            if (r.chance(0.4))
                subtitle = r.pick(kBiographySubtitles);
            break;
        case Genre::Subject:
            // Prefix, topic and suffix are drawn in three statements, such as "Manual de " +
            // "Geometria" + " Hoje".
            name = r.pick(kTopicPrefixes);
            name += r.pick(c.topics);
            name += r.pick(kTopicSuffixes);
            if (r.chance(0.55)) {
                subtitle
                    = r.chance(0.2) ? u"%1º ano"_s.arg(r.between(1, 9)) : r.pick(kTopicSubtitles);
            }
            break;
        case Genre::Reference:
            name = r.pick(c.topics);
            if (r.chance(0.35))
                subtitle = r.pick(kReferenceSubtitles);
            break;
        }
        // Both texts are cut to the 50-character columns. An empty subtitle stays empty and is
        // written as NULL.
        return {fitTitle(name), fitTitle(subtitle)};
    }

    void writeTitles()
    {
        const auto &classes = literaryClasses();
        const QStringList columns = {u"COD_LIVRO"_s, u"TIPO"_s, u"ATIVO"_s, u"NOME"_s,
            u"SUBTITULO"_s, u"QPAGINAS"_s, u"LOCAL"_s, u"GENERO"_s, u"AUTOR"_s, u"EDITORA"_s,
            u"EDICAO_DT"_s, u"IDIOMA"_s, u"ASSUNTO"_s, u"TOMBO"_s, u"DIASDEVOL"_s,
            u"DT_AQUISICAO"_s, u"COD_BARRAS"_s, u"ISBN"_s, u"COD_AUTOR"_s, u"COD_CLASSLIT"_s,
            u"COD_EDITORA"_s, u"COD_IDIOMA"_s, u"CDD"_s, u"QTD_EXEMPLARES"_s, u"VERIFICADO"_s};
        // Each row has 25 columns, so a block of 8 rows binds 200 parameters.
        insertRows(m_db, u"BIBL_LIVROS"_s, columns, 8, qint64(p.titles.size()),
            [&](qint64 i, std::vector<QVariant> &row) {
                const Title &t = p.titles[std::size_t(i)];
                const LiteraryClass &c = classes[std::size_t(t.classIndex)];
                // The texts are drawn first, then pages, ISBN prefix and shelf, so every row takes
                // its draws in the same order.
                const auto [name, subtitle] = titleTexts(t);
                int pages = 0;
                switch (c.genre) {
                case Genre::Children:
                    pages = r.between(12, 64);
                    break;
                case Genre::Comics:
                    pages = r.between(32, 120);
                    break;
                case Genre::Reference:
                    pages = r.between(300, 1200);
                    break;
                case Genre::Subject:
                    pages = r.between(96, 640);
                    break;
                default:
                    pages = r.between(64, 480);
                    break;
                }
                QString subject = c.subject;
                // Subject titles add their own name to ASSUNTO after the class subject.
                if (c.genre == Genre::Subject)
                    subject += u"; "_s + name;
                // The same code goes into COD_BARRAS and ISBN. About 4% use the 979 prefix.
                const QString code = isbnFor(i + 1, p.isbnOffset, r.chance(0.04));
                const bool hasLanguage = t.language >= 0;
                row.emplace_back(int(i + 1));
                row.emplace_back(QString(t.type));
                row.emplace_back(t.active ? u"S"_s : u"N"_s);
                row.emplace_back(name);
                row.emplace_back(text(subtitle));
                row.emplace_back(pages);
                // The stands run from 3·class + 1 to 3·class + 3, so each class has its own three
                // stands. For example, class 9 gets stands 28 to 30, with shelves 1 to 6.
                row.emplace_back(u"Est. %1 / Prat. %2"_s.arg(t.classIndex * 3 + r.between(1, 3))
                                     .arg(r.between(1, 6)));
                row.emplace_back(c.name);
                row.emplace_back(p.authors[std::size_t(t.author)]);
                row.emplace_back(kPublishers[std::size_t(t.publisher)]);
                // EDICAO_DT holds the year as text.
                row.emplace_back(QString::number(t.editionYear));
                row.emplace_back(hasLanguage ? QVariant(p.languages[std::size_t(t.language)].second)
                                             : nullText());
                row.emplace_back(subject);
                // TOMBO repeats COD_LIVRO.
                row.emplace_back(int(i + 1));
                row.emplace_back(t.days);
                row.emplace_back(day(t.acquired));
                row.emplace_back(code);
                row.emplace_back(code);
                row.emplace_back(t.author + 1);
                row.emplace_back(t.classIndex + 1);
                row.emplace_back(t.publisher + 1);
                row.emplace_back(
                    hasLanguage ? QVariant(p.languages[std::size_t(t.language)].first) : nullInt());
                row.emplace_back(c.cdd);
                row.emplace_back(t.copies);
                row.emplace_back(u"N"_s);
            });
    }

    // SEQUENCIA is a loan's position after numberLoans, counted from 1.
    int sequenceOf(int loanIndex) const { return loanIndex + 1; }

    void writeCopies()
    {
        insertRows(m_db, u"BIBL_LIVR_EX"_s,
            {u"COD_LIVRO"_s, u"COD_EXEMPLAR"_s, u"ATIVO"_s, u"SEQ_LOCACAO"_s}, 32,
            qint64(p.copies.size()), [&](qint64 i, std::vector<QVariant> &row) {
                const Copy &c = p.copies[std::size_t(i)];
                row.emplace_back(c.title + 1);
                row.emplace_back(c.number);
                row.emplace_back(c.active ? u"S"_s : u"N"_s);
                // SEQ_LOCACAO names the copy's open loan, or 0 when it has none.
                row.emplace_back(c.openLoan >= 0 ? sequenceOf(c.openLoan) : 0);
            });
    }

    void writeReaders()
    {
        const QStringList columns = {u"COD_ALUNO"_s, u"ATIVO"_s, u"SEXO"_s, u"NOME"_s, u"RA"_s,
            u"GRAU"_s, u"SERIE"_s, u"NUM_CHAMADA"_s, u"CELULAR"_s, u"FONE_RESIDENCIAL"_s,
            u"ENDERECO"_s, u"BAIRRO"_s, u"CIDADE"_s, u"UF"_s, u"CEP"_s, u"E_MAIL"_s, u"DT_NASCIM"_s,
            u"DT_CADASTRO"_s, u"RG"_s, u"CPF"_s};
        insertRows(m_db, u"ALUNO"_s, columns, 8, qint64(p.readers.size()),
            [&](qint64 i, std::vector<QVariant> &row) {
                const Person &person = p.readers[std::size_t(i)];
                const City &city = kCities[std::size_t(person.city)];
                const QDate registered = day(person.registered);
                const bool student = person.grade > 0;
                row.emplace_back(int(i + 1));
                row.emplace_back(person.active ? u"S"_s : u"N"_s);
                row.emplace_back(person.male ? u"M"_s : u"F"_s);
                row.emplace_back(person.name);
                // Students get a number made of the registration year followed by the reader code
                // as six digits, so reader 42 ends in 000042.
                row.emplace_back(student ? QVariant(QString::number(registered.year())
                                     + u"%1"_s.arg(i + 1, 6, 10, QChar(u'0')))
                                         : nullText());
                // GRAU is F for grades 1 to 9 and M for grades 10 to 12.
                row.emplace_back(
                    student ? QVariant(person.grade <= 9 ? u"F"_s : u"M"_s) : nullText());
                // The year within its level and a class letter from A to D, so grade 11 gives 2ºA
                // to 2ºD.
                row.emplace_back(student
                        ? QVariant(
                            u"%1º%2"_s.arg(person.grade <= 9 ? person.grade : person.grade - 9)
                                .arg(QChar(u'A' + r.between(0, 3))))
                        : nullText());
                row.emplace_back(student ? QVariant(r.between(1, 40)) : nullInt());
                // 90% have a cell phone and 40% a home phone, and further down, 75% have an e-mail
                // and 80% an RG.
                row.emplace_back(r.chance(0.9) ? QVariant(cellPhone(r, city)) : nullText());
                row.emplace_back(r.chance(0.4) ? QVariant(homePhone(r, city)) : nullText());
                row.emplace_back(address(r));
                row.emplace_back(r.pick(kNeighbourhoods));
                row.emplace_back(city.name);
                row.emplace_back(city.uf);
                row.emplace_back(cep(r, city));
                row.emplace_back(r.chance(0.75)
                        ? QVariant(email(r, person.name, r.pick(kMailDomains)))
                        : nullText());
                row.emplace_back(day(person.born));
                row.emplace_back(registered);
                row.emplace_back(r.chance(0.8) ? QVariant(digits(r, 9)) : nullText());
                // A CPF for every non-student, every student from grade 6 up, and 40% of younger
                // students. The 40% draw runs only for those younger students.
                row.emplace_back(
                    !student || person.grade >= 6 || r.chance(0.4) ? QVariant(cpf(r)) : nullText());
            });
    }

    void writeEmployees()
    {
        const QStringList columns = {u"MATRICULA"_s, u"NOME"_s, u"ATIVO"_s, u"ENDERECO"_s,
            u"BAIRRO"_s, u"CIDADE"_s, u"UF"_s, u"CEP"_s, u"TELEFONE"_s, u"CELULAR"_s, u"DTNASCIM"_s,
            u"DTADMISSAO"_s, u"RG"_s, u"CPF"_s, u"ESTADO_CIVIL"_s, u"E_MAIL"_s};
        // Masculine and feminine forms of each marital status. The weighted draw picks the pair,
        // and the person's gender picks the form.
        static const std::array<std::pair<QString, QString>, 4> kStatus
            = {{{u"Solteiro"_s, u"Solteira"_s}, {u"Casado"_s, u"Casada"_s},
                {u"Divorciado"_s, u"Divorciada"_s}, {u"Viúvo"_s, u"Viúva"_s}}};
        insertRows(m_db, u"FUNCIONARIOS"_s, columns, 8, qint64(p.employees.size()),
            [&](qint64 i, std::vector<QVariant> &row) {
                const Person &person = p.employees[std::size_t(i)];
                const City &city = kCities[std::size_t(person.city)];
                const auto &status
                    = kStatus[std::size_t(r.weighted(std::array<int, 4> {40, 45, 10, 5}))];
                row.emplace_back(int(i + 1));
                row.emplace_back(person.name);
                row.emplace_back(person.active ? u"S"_s : u"N"_s);
                row.emplace_back(address(r));
                row.emplace_back(r.pick(kNeighbourhoods));
                row.emplace_back(city.name);
                row.emplace_back(city.uf);
                row.emplace_back(cep(r, city));
                row.emplace_back(r.chance(0.5) ? QVariant(homePhone(r, city)) : nullText());
                row.emplace_back(cellPhone(r, city));
                row.emplace_back(day(person.born));
                row.emplace_back(day(person.registered));
                row.emplace_back(digits(r, 9));
                row.emplace_back(cpf(r));
                row.emplace_back(person.male ? status.first : status.second);
                // Every employee gets an address at one fixed domain.
                row.emplace_back(email(r, person.name, u"biblioteca.org.br"_s));
            });
    }

    QString noteFor(const Loan &loan) const
    {
        // Describes the last renewal, either with its date or with the count and the last date.
        // Any desk note follows after ". ". The result is empty when neither applies, and text()
        // writes that as NULL.
        QString note;
        if (loan.renewals > 0) {
            const QDate last = day(loan.renewedOn[std::size_t(loan.renewals - 1)]);
            note = loan.renewals == 1 ? u"Renovado em %1"_s.arg(last.toString(u"dd/MM/yyyy"_s))
                                      : u"Renovado %1 vezes; última em %2"_s.arg(loan.renewals)
                                            .arg(last.toString(u"dd/MM/yyyy"_s));
        }
        if (loan.noteIndex >= 0)
            note
                += (note.isEmpty() ? QString() : u". "_s) + kLoanNotes[std::size_t(loan.noteIndex)];
        return note;
    }

    void writeLoans()
    {
        const QStringList columns = {u"SEQUENCIA"_s, u"DATA"_s, u"USUARIO"_s, u"TIPO_AF"_s,
            u"COD_ALUNO"_s, u"NOME"_s, u"COD_FUNCIONARIO"_s, u"COD_LIVRO"_s, u"COD_EXEMPLAR"_s,
            u"DT_RETIRADA"_s, u"DT_DEVOLUCAO"_s, u"DT_RETORNO"_s, u"DEVOLVIDO"_s, u"OBSERVACAO"_s,
            u"QTD_RENOV"_s};
        insertRows(m_db, u"BIBL_LOCACOES"_s, columns, 16, qint64(p.loans.size()),
            [&](qint64 i, std::vector<QVariant> &row) {
                const Loan &loan = p.loans[std::size_t(i)];
                const Copy &copy = p.copies[std::size_t(loan.copy)];
                const bool employee = loan.borrower < 0;
                const Person &person = employee ? p.employees[std::size_t(-loan.borrower - 1)]
                                                : p.readers[std::size_t(loan.borrower)];
                const bool open = loan.returned == kNoReturn;
                const QDate start = day(loan.start);
                row.emplace_back(sequenceOf(int(i)));
                row.emplace_back(start);
                row.emplace_back(1);
                // TIPO_AF is F for an employee and L for a reader. The code column for the other
                // kind is 0.
                row.emplace_back(employee ? u"F"_s : u"L"_s);
                // A reader's code is index + 1. An employee's code is −borrower, since borrower is
                // −(index + 1); borrower −3 gives 3.
                row.emplace_back(employee ? 0 : loan.borrower + 1);
                // NOME repeats the borrower's name, kept to 50 characters.
                row.emplace_back(cutToWidth(person.name, 50));
                row.emplace_back(employee ? -loan.borrower : 0);
                row.emplace_back(copy.title + 1);
                row.emplace_back(copy.number);
                // DT_RETIRADA repeats DATA.
                row.emplace_back(start);
                row.emplace_back(day(loan.due));
                // An open loan has no return date and DEVOLVIDO N.
                row.emplace_back(open ? nullDate() : QVariant(day(loan.returned)));
                row.emplace_back(open ? u"N"_s : u"S"_s);
                row.emplace_back(text(noteFor(loan)));
                row.emplace_back(loan.renewals);
            });
    }

    void writeRenewals()
    {
        struct Renewal
        {
            int loan;
            int index;
        };
        std::vector<Renewal> renewals;
        // Renewals are listed loan by loan and in order within each loan, so their SEQUENCIA
        // follows the loan numbering.
        for (int i = 0; i < int(p.loans.size()); ++i) {
            for (int k = 0; k < p.loans[std::size_t(i)].renewals; ++k)
                renewals.push_back({i, k});
        }
        insertRows(m_db, u"RENOVACAO"_s,
            {u"SEQUENCIA"_s, u"DATA"_s, u"SEQ_LOCACAO"_s, u"QTD_DIAS"_s}, 32,
            qint64(renewals.size()), [&](qint64 i, std::vector<QVariant> &row) {
                const Renewal &renewal = renewals[std::size_t(i)];
                const Loan &loan = p.loans[std::size_t(renewal.loan)];
                row.emplace_back(int(i + 1));
                row.emplace_back(day(loan.renewedOn[std::size_t(renewal.index)]));
                row.emplace_back(sequenceOf(renewal.loan));
                // QTD_DIAS is the title's loan length, the days each renewal adds to the due day.
                row.emplace_back(
                    p.titles[std::size_t(p.copies[std::size_t(loan.copy)].title)].days);
            });
    }

    void writeReservations()
    {
        insertRows(m_db, u"RESERVA"_s,
            {u"COD_RESERVA"_s, u"DATA"_s, u"TIPO_AF"_s, u"COD_FUNCIONARIO"_s, u"COD_ALUNO"_s,
                u"COD_LIVRO"_s, u"SITUACAO"_s, u"SEQ_LOCACAO"_s},
            32, qint64(p.reservations.size()), [&](qint64 i, std::vector<QVariant> &row) {
                const Reservation &res = p.reservations[std::size_t(i)];
                const bool employee = res.borrower < 0;
                row.emplace_back(int(i + 1));
                row.emplace_back(day(res.day));
                row.emplace_back(employee ? u"F"_s : u"L"_s);
                // The same encoding as the loans: −borrower for an employee, borrower + 1 for a
                // reader.
                row.emplace_back(employee ? -res.borrower : 0);
                row.emplace_back(employee ? 0 : res.borrower + 1);
                row.emplace_back(res.title + 1);
                row.emplace_back(QString(res.situation));
                // Only fulfilled reservations name a loan, by its SEQUENCIA. The others write 0.
                row.emplace_back(res.loan >= 0 ? sequenceOf(res.loan) : 0);
            });
    }
};

// The tables the demonstration writes, with what they hold in words.
const std::pair<QString, QString> kOwnTables[] = {
    {u"BIBL_LIVROS"_s, u"títulos"_s},
    {u"BIBL_LIVR_EX"_s, u"exemplares"_s},
    {u"ALUNO"_s, u"leitores"_s},
    {u"FUNCIONARIOS"_s, u"funcionários"_s},
    {u"BIBL_LOCACOES"_s, u"empréstimos"_s},
    {u"RENOVACAO"_s, u"renovações"_s},
    {u"RESERVA"_s, u"reservas"_s},
    {u"AUTORES"_s, u"autores"_s},
    {u"EDITORAS"_s, u"editoras"_s},
    {u"CLASSLITERARIA"_s, u"classes literárias"_s},
};

void requireEmptyDatabase(const QSqlDatabase &db, Plan &plan)
{
    // One transaction covers the emptiness check and the language read. The error names the first
    // table found with a row.
    Transaction transaction(db);
    for (const auto &[table, words] : kOwnTables) {
        if (exists(db, u"select first 1 1 from %1"_s.arg(table)))
            throw DbError(u"O banco de dados já tem %1: os dados de demonstração só podem ser "
                          u"gravados em um banco novo."_s.arg(words));
    }
    // Languages are read in code order, which is the order planTitles weights them by.
    QSqlQuery languages = run(db, u"select COD_IDIOMA, IDIOMA from IDIOMAS order by COD_IDIOMA"_s);
    while (languages.next())
        plan.languages.emplace_back(languages.value(0).toInt(), languages.value(1).toString());
    transaction.commit();
}

void alignSequences(const QSqlDatabase &db)
{
    // Runs after every row is written, in a transaction of its own, once for each generator and
    // the key column it feeds.
    Transaction transaction(db);
    alignSequence(db, u"GEN_LIVROS"_s, u"COD_LIVRO"_s, u"BIBL_LIVROS"_s);
    alignSequence(db, u"GEN_AUTORES_ID"_s, u"COD_AUTOR"_s, u"AUTORES"_s);
    alignSequence(db, u"GEN_EDITORAS_ID"_s, u"COD_EDITORA"_s, u"EDITORAS"_s);
    alignSequence(db, u"GEN_CLASSLITERARIA_ID"_s, u"COD_CLASSLIT"_s, u"CLASSLITERARIA"_s);
    alignSequence(db, u"GEN_BIBL_LOCACOES"_s, u"SEQUENCIA"_s, u"BIBL_LOCACOES"_s);
    alignSequence(db, u"GEN_RENOVACAO_ID"_s, u"SEQUENCIA"_s, u"RENOVACAO"_s);
    alignSequence(db, u"GEN_RESERVA_ID"_s, u"COD_RESERVA"_s, u"RESERVA"_s);
    transaction.commit();
}

} // namespace

DemoCounts seedDemo(const QSqlDatabase &db, const DemoSize &size)
{
    // Negative sizes are refused, and loans need titles and at least one reader or employee. Zero
    // loans with zero titles is allowed.
    if (size.titles < 0 || size.readers < 0 || size.employees < 0 || size.loans < 0)
        throw DbError(u"As quantidades dos dados de demonstração não podem ser negativas."_s);
    if (size.loans > 0 && size.titles == 0)
        throw DbError(u"Não há empréstimos sem títulos: peça também títulos."_s);
    if (size.loans > 0 && size.readers + size.employees == 0)
        throw DbError(u"Não há empréstimos sem leitores ou funcionários: peça também leitores."_s);

    Plan plan;
    // An invalid date in the size means the current date.
    plan.today = size.today.isValid() ? size.today : QDate::currentDate();
    // Checked before any draw or write, so a refusal here leaves the database untouched.
    requireEmptyDatabase(db, plan);

    Random random(size.seed);
    // The ISBN offset is the first draw from the seed.
    plan.isbnOffset = random.between(0, 999'999'999);
    planAuthors(random, plan, size.titles);
    planTitles(random, plan, size.titles);
    planCopies(random, plan);
    planPeople(random, plan, size.readers, size.employees);
    LoanPlanner planner(random, plan);
    planner.run(size.loans);
    // A negative reservation count asks for 10% of the loans, so 10,000 loans give 1,000.
    planner.planReservations(
        size.reservations < 0 ? std::llround(double(size.loans) * 0.1) : qint64(size.reservations));

    // Any DbError while writing is rethrown with a note that the data is incomplete, because the
    // transactions already committed stay written.
    try {
        Writer(db, plan, size.seed).writeAll();
        alignSequences(db);
    } catch (const DbError &e) {
        throw DbError(u"Os dados de demonstração ficaram incompletos (%1). Crie um banco novo "
                      u"para gravá-los de novo."_s.arg(e.message()));
    }

    DemoCounts counts;
    counts.titles = qint64(plan.titles.size());
    counts.copies = qint64(plan.copies.size());
    counts.readers = qint64(plan.readers.size());
    counts.employees = qint64(plan.employees.size());
    counts.loans = qint64(plan.loans.size());
    // Open loans and renewals are counted from the plan, which matches what was written.
    for (const Loan &loan : plan.loans) {
        counts.openLoans += loan.returned == kNoReturn;
        counts.renewals += loan.renewals;
    }
    counts.reservations = qint64(plan.reservations.size());
    return counts;
}

} // namespace livrana::db
