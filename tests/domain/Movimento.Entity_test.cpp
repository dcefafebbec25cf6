/*
 * Exercises the movement entity from storage to import and validation. Tests on the fixture insert
 * rows through the entity's own DAL and compare the tables with plain SQL, so what was stored is
 * checked apart from the code that reads it back. The bulk operations work on a pair of operator
 * and competence, and the fixture's pairs are chosen so that a filter on half of it shows. The
 * tests without the fixture work on models, static functions and a fake validation engine. One
 * table describes the CSV layouts of movements, beneficiaries and plans, and a single test walks
 * through it.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Entity.h"
#include "DomainTestDatabase.h"
#include "Movimento.Entity.h"
#include "GenericoValida.Interface.h"
#include "KV.System.Exceptions.h"
#include "Plano.Entity.h"

namespace {

// Prepares the operator and competence pairs that the movements refer to and gives the tests a
// short way to insert one. Two of the pairs share the operator 005711 and two share the competence
// 202401, so a query that filters on one half of the pair picks up rows it should leave alone.
class MovimentoTest : public DomainDatabaseTest
{
protected:
    // The base set-up runs before an operator is added. gtest calls this anew for each test, so
    // the three pairs are present whichever test runs, alone or in a group.
    void SetUp() override
    {
        DomainDatabaseTest::SetUp();
        AddOperadora(QStringLiteral("005711"), QStringLiteral("202401"));
        AddOperadora(QStringLiteral("005711"), QStringLiteral("202402"));
        AddOperadora(QStringLiteral("300001"), QStringLiteral("202401"));
    }
    // Inserts one movement through the DAL, leaving the columns without an argument at their
    // defaults. ASSERT_TRUE returns from this function and not from the calling test: after a
    // failed insert the test is marked as failed but goes on with a row missing.
    void Add(int id, const QString& tipo, const QString& operadora = QStringLiteral("005711"),
             const QString& trimestre = QStringLiteral("202401"), const QString& cco = QString(),
             const QString& nome = QString())
    {
        TMovimento m{kPar};
        // The defaults go in before the arguments. In the other order they could overwrite what
        // the caller asked for.
        m.BLL().GetDefaultValues(m.model());
        m.model().MovimentoID = id;
        m.model().ID_OPERADORA = operadora;
        m.model().ID_TRIMESTRE = trimestre;
        m.model().ID_TIPO_MOVIMENTO = tipo;
        m.model().CCO = cco;
        m.model().NOME = nome;
        ASSERT_TRUE(m.DAL().Insert(m.model()));
    }
};

} // namespace

TEST_F(MovimentoTest, InsertFindUpdateDeleteCount)
{
    TMovimento m{kPar};
    m.BLL().GetDefaultValues(m.model());
    // The table is still empty, so the next id comes out as 1, and the statements further down can
    // name the row by that number.
    m.model().MovimentoID = KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"));
    EXPECT_EQ(m.model().MovimentoID, 1);
    m.model().ID_OPERADORA = QStringLiteral("005711");
    m.model().ID_TRIMESTRE = QStringLiteral("202401");
    m.model().ID_TIPO_MOVIMENTO = QStringLiteral("1");
    m.model().NOME = QStringLiteral("JOÃO");
    m.model().DATA_NASCIMENTO = KVDate::FromQDate(QDate(1990, 1, 2));
    ASSERT_TRUE(m.DAL().Insert(m.model()));
    // The cancellation date was left empty in the model. Insert has to store that as NULL,
    // otherwise readers of the column would see 30 December 1899, the day that a zero date stands
    // for.
    EXPECT_TRUE(Scalar(QStringLiteral("select DATA_CANCELAMENTO from Movimento")).isNull());

    TMovimentoModel lido;
    ASSERT_TRUE(m.DAL().Find(lido, 1));
    EXPECT_EQ(lido.NOME, QStringLiteral("JOÃO"));
    // Neither this value nor the relation below was assigned by the test. They are the defaults,
    // after a round trip through the table.
    EXPECT_EQ(lido.TemErro, QStringLiteral("S"));
    EXPECT_EQ(lido.ID_RELACAO_DEPENDENCIA, 1);
    EXPECT_EQ(lido.DATA_NASCIMENTO, KVDate::FromQDate(QDate(1990, 1, 2)));
    lido.TemErro = QStringLiteral("N");
    // Update works on the model that Find filled, so the row is found by the MovimentoID read from
    // the table.
    ASSERT_TRUE(m.DAL().Update(lido));
    EXPECT_EQ(Scalar(QStringLiteral("select TEMERRO from Movimento where MovimentoID = 1")), QStringLiteral("N"));
    EXPECT_EQ(m.DAL().RecordCount(), 1);
    ASSERT_TRUE(m.DAL().Delete(1));
    EXPECT_TRUE(m.DAL().IsEmpty());
}

// Sets apart the two ways of resetting a model: GetDefaultValues proposes the starting codes of a
// new movement, while Clear empties the columns, those with a default included, and drops the
// alerts as well.
TEST_F(MovimentoTest, DefaultsAndClear)
{
    TMovimentoBLL bll{kPar};
    TMovimentoModel m;
    bll.GetDefaultValues(m);
    EXPECT_EQ(m.TemErro, QStringLiteral("S"));
    EXPECT_EQ(m.ID_RELACAO_DEPENDENCIA, 1);
    EXPECT_EQ(m.COBERTURA_PARCIAL, QStringLiteral("0"));
    EXPECT_EQ(m.ID_SEXO, QStringLiteral("1"));
    EXPECT_EQ(m.TIPO_ENDERECO, QStringLiteral("1"));
    EXPECT_EQ(m.RESIDE_EXTERIOR, QStringLiteral("0"));
    EXPECT_EQ(m.ITENS_EXCLUIDO_COBERTURA, QStringLiteral("0"));
    // The adhesion date gets no default, so it has to count as empty by KVDate's own test.
    EXPECT_TRUE(KVDate::Empty(m.DATA_ADESAO));

    // Text, integer and date columns are all filled here, so the loop below has something to find
    // if Clear skips one of the three kinds. 33000.5 also carries half a day, which must go
    // together with the whole days.
    m.MovimentoID = 5;
    m.ID_OPERADORA = QStringLiteral("005711");
    m.caepfempresacontratante = QStringLiteral("12345678901234");
    m.ID_MUNICIPIO = 110001;
    m.TIPO_CONTRATACAO = 2;
    m.DATA_NASCIMENTO = 33000.5;
    m.DATA_MIGRACAO = 40000;
    m.DATA_CANCELAMENTO = 41000;
    bll.GetAlertList().AddError(QStringLiteral("x"));
    bll.Clear(m);
    const QDate diaZero(1899, 12, 30);
    // Colunas() describes a column by pointers to members. The first one set among Texto and
    // Inteiro decides the type, and Data is the remaining case, so a column without the first two
    // must have a Data pointer. Going through the list means that a column added to it later is
    // checked with no change here.
    for (const auto& c : TMovimentoModel::Colunas()) {
        SCOPED_TRACE(c.Nome);
        if (c.Texto) {
            EXPECT_TRUE((m.*(c.Texto)).isEmpty());
        } else if (c.Inteiro) {
            EXPECT_EQ(m.*(c.Inteiro), 0);
        } else {
            EXPECT_EQ(m.*(c.Data), 0.0);
            // Dates are day counts from 30 December 1899, so 0.0 has to convert to midnight of
            // that day. An offset in the conversion would show here even with the right number in
            // the model.
            EXPECT_EQ(KVDate::ToQDateTime(m.*(c.Data)), QDateTime(diaZero, QTime(0, 0)));
        }
    }
    // The alert added before Clear is gone too, so one BLL can serve the next record without old
    // messages.
    EXPECT_EQ(bll.GetAlertList().Count(), 0);
}

// The two lookups differ in strictness. A code has to match exactly, so " 1" with its blank gives
// no kind. A name is trimmed and compared without regard to case, so " Inclusao " gives "1", but
// accents count: "inclusão" gives an empty string, as an unknown name does.
TEST(TMovimentoBLLTest, KindCodesAndElementNames)
{
    EXPECT_EQ(TMovimentoBLL::GetEnumFromMovimentoID(QStringLiteral("3")), tmgMudancaContratual);
    for (const char* outro : {"6", "", "A", " 1"}) {
        SCOPED_TRACE(outro);
        EXPECT_FALSE(TMovimentoBLL::GetEnumFromMovimentoID(QString::fromLatin1(outro)).has_value());
    }
    struct Nome { const char* nome; const char* codigo; };
    const Nome nomes[] = {{" Inclusao ", "1"}, {"retificacao", "2"}, {"MUDANCACONTRATUAL", "3"}, {"cancelamento", "4"},
                          {"reativacao", "5"}, {"inclusão", ""}, {"", ""}, {"exclusao", ""}};
    for (const Nome& n : nomes) {
        SCOPED_TRACE(n.nome);
        // The name is decoded as UTF-8 because one of them has an accent. Read as Latin-1, that
        // letter would become two characters, and the case would pass without testing the accent.
        EXPECT_EQ(TMovimentoBLL::GetIDMovimentoFromName(QString::fromUtf8(n.nome)), QString::fromLatin1(n.codigo));
    }
}

// Movements 1, 2 and 3 belong to the working pair 005711/202401, while 4 differs in the competence
// and 5 in the operator. The total is therefore 3, and kind 4 gives 2 although four rows of the
// table carry it.
TEST_F(MovimentoTest, CountsAndDeleteOfTheWorkingCompetence)
{
    Add(1, QStringLiteral("4"));
    Add(2, QStringLiteral("4"));
    Add(3, QStringLiteral("1"));
    Add(4, QStringLiteral("4"), QStringLiteral("005711"), QStringLiteral("202402"));
    Add(5, QStringLiteral("4"), QStringLiteral("300001"));
    TMovimentoDAL dal{kPar};
    EXPECT_EQ(dal.GetQtdApontamento(), 3);
    EXPECT_EQ(dal.GetQtdApontamentoPorMovimento(QStringLiteral("4")), 2);
    EXPECT_EQ(dal.GetQtdApontamentoPorMovimento(QStringLiteral("5")), 0);
    dal.ExcluirTodoMovimento();
    EXPECT_EQ(dal.GetQtdApontamento(), 0);
    // Rows 4 and 5 survive although their kind is the same as that of 1 and 2: the deletion goes
    // by both halves of the DAL's pair.
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{4, 5}));
}

TEST_F(MovimentoTest, ListQueriesByKind)
{
    // This row of the copy matches the CCO of movements 1 and 3. If the list query joined the
    // copy, its name and CPF would turn up in the rows expected below.
    Exec(QStringLiteral("INSERT INTO Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CCO) "
                        "VALUES (1, '005711', 'B-1', 'ANA ANS', '12345678909', '000000000001')"));
    Add(1, QStringLiteral("3"), QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("000000000001"));
    // No row of the copy has this CCO, and the movement must be listed all the same. An inner join
    // with the copy would lose it.
    Add(2, QStringLiteral("3"), QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("999999999999"));
    Add(3, QStringLiteral("4"), QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("000000000001"));
    Add(4, QStringLiteral("1"), QStringLiteral("005711"), QStringLiteral("202401"), QString(), QStringLiteral("ZECA"));
    Add(5, QStringLiteral("1"), QStringLiteral("005711"), QStringLiteral("202401"), QString(), QStringLiteral("BIA"));

    // Chooses the statement by kind and renders a row as id|name|beneficiary code|CPF. Fields that
    // read as empty leave nothing between the bars, so "1|||" is movement 1 with the other three
    // blank.
    auto run = [](const QString& tipo) {
        QStringList sql;
        if (tipo == QLatin1String("1") || tipo == QLatin1String("2"))
            TMovimentoBLL::GetSQLInclusaoRetificacao(sql);
        else
            TMovimentoBLL::GetSQLCancelamentoReativacaoMudancaContratual(sql);
        auto qry = KVData::CreateQuery(sql, false);
        // Both statements take the operator, the competence and the kind under the same three
        // names, so one block serves either. The values have to be in place before Open runs the
        // query.
        qry->SetParam(QStringLiteral("pid_operadora"), QStringLiteral("005711"));
        qry->SetParam(QStringLiteral("pid_trimestre"), QStringLiteral("202401"));
        qry->SetParam(QStringLiteral("pID_tipo_movimento"), tipo);
        qry->Open();
        QStringList rows;
        for (; !qry->Eof(); qry->Next())
            rows << qry->FieldAsString(QStringLiteral("MovimentoID")) + '|' + qry->FieldAsString(QStringLiteral("nome")) + '|'
                        + qry->FieldAsString(QStringLiteral("id_beneficiario")) + '|' + qry->FieldAsString(QStringLiteral("cpf"));
        return rows;
    };
    // Kinds 3 to 5 list from the movement rows alone: the page shows the copy's data.
    EXPECT_EQ(run(QStringLiteral("3")), (QStringList{QStringLiteral("1|||"), QStringLiteral("2|||")}));
    EXPECT_EQ(run(QStringLiteral("4")), QStringList{QStringLiteral("3|||")});
    // ZECA was inserted first, as movement 4, and BIA second, as 5. They come back the other way
    // round, so inclusions are sorted by name and not by id.
    EXPECT_EQ(run(QStringLiteral("1")), (QStringList{QStringLiteral("5|BIA||"), QStringLiteral("4|ZECA||")}));
}

TEST_F(MovimentoTest, TheCopysDataOfAPageOfCcos)
{
    // Inserts one row of the copy. The CPF is the id padded with zeros to eleven digits, so id 3
    // gives 00000000003 and the expected text shows which row was read.
    const auto copia = [this](int id, const char* operadora, const char* codigo, const char* nome, const char* cco) {
        Exec(QStringLiteral("INSERT INTO Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CCO) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {id, operadora, codigo, nome, QStringLiteral("%1").arg(id, 11, 10, QLatin1Char('0')), cco});
    };
    // The working operator's first row by id wins; another operator's row never shows.
    copia(2, "300001", "X-9", "OUTRA OPERADORA", "000000000001");
    copia(3, "005711", "B-3", "ANA ANS", "000000000001");
    copia(5, "005711", "B-5", "ANA REPETIDA", "000000000001");
    copia(4, "005711", "B-4", "BIA ANS", "000000000004");
    // This CCO exists under the other operator alone, so asking for it below has to give no entry.
    copia(6, "300001", "X-6", "SO DA OUTRA", "000000000006");
    // The request mixes awkward cases: a CCO with blanks around it, which has to come back under
    // the trimmed key, one that is in no row, one that is repeated and a null string.
    QStringList ccos{QStringLiteral("000000000001"), QStringLiteral(" 000000000004 "), QStringLiteral("000000000099"),
                     QStringLiteral("000000000006"), QStringLiteral("000000000001"), QString()};
    // More distinct CCOs than one IN list takes: the read is split, nothing is lost.
    for (int i = 0; i < TMovimentoDAL::kMaxCCOPorLeitura; ++i)
        ccos << QStringLiteral("9%1").arg(i, 11, 10, QLatin1Char('0'));
    // The codes added by the loop begin with 9 and match no row; they just push the number of
    // distinct CCOs over the limit of one read. This last one repeats an earlier CCO without its
    // blanks, and the two must end up as a single entry.
    ccos << QStringLiteral("000000000004");
    const QHash<QString, TMovimentoDadosCopia> dados = TMovimentoDAL(kPar).DadosDaCopia(ccos);
    // A QHash has no dependable order of iteration, so the entries are turned into text and sorted
    // before they are compared.
    QStringList lidos;
    for (auto it = dados.cbegin(); it != dados.cend(); ++it)
        lidos << it.key() + '|' + it->ID_Beneficiario + '|' + it->Nome + '|' + it->CPF;
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("000000000001|B-3|ANA ANS|00000000003"),
                                  QStringLiteral("000000000004|B-4|BIA ANS|00000000004")}));
    // With no CCO there is nothing to put in an IN list, and an empty list is not valid SQL. The
    // call has to give an empty hash instead of an error.
    EXPECT_TRUE(TMovimentoDAL(kPar).DadosDaCopia({}).isEmpty());
}

TEST_F(MovimentoTest, ChosenMovementsGoWithTheirCritiquesAllOrNone)
{
    // A movement gets one critique under its own number, so both tables must list the same ids
    // after a deletion. A difference would mean a critique left without its movement, or lost from
    // one that stayed.
    for (int id = 1; id <= 5; ++id) {
        Add(id, QStringLiteral("4"));
        Exec(QStringLiteral("INSERT INTO MovimentoErro (MovimentoErroID, MovimentoID, ErroID, TipoAlerta) "
                            "VALUES (?, ?, '0101', 'Erro')"),
             {id, id});
    }
    TMovimentoDAL dal{kPar};
    // The two ids are not adjacent: a deletion by range would take 2 as well and fail the next
    // check.
    ASSERT_TRUE(dal.ExcluirMovimentos({1, 3}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{2, 4, 5}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{2, 4, 5}));
    // The engine refuses the last of three: the first two stay too, critiques included.
    Exec(QStringLiteral("CREATE EXCEPTION E_TESTE_MOVIMENTO 'movimento preso'"));
    // The exception has to exist before the trigger that names it. The refusal is tied to id 5,
    // the last in the list, so the deletes of 2 and 4 may have been carried out by then and have
    // to be rolled back.
    Exec(QStringLiteral("CREATE TRIGGER T_TESTE_MOVIMENTO FOR Movimento BEFORE DELETE AS BEGIN "
                        "IF (OLD.MovimentoID = 5) THEN EXCEPTION E_TESTE_MOVIMENTO; END"));
    EXPECT_THROW(dal.ExcluirMovimentos({2, 4, 5}), EKVDatabaseError);
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{2, 4, 5}));
    // The critiques live in another table. Had they been deleted and committed on their own, they
    // would be gone here while the movements stayed.
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{2, 4, 5}));
}

// Kind 1 is carried by movements 1 and 4 and kind 3 by 2 and 5, but 4 and 5 lie outside the
// working pair, and 3 is inside it with a kind that is not chosen. Deleting kinds 1 and 3 must
// therefore take just 1 and 2.
TEST_F(MovimentoTest, DeletingChosenKindsKeepsOtherPairsAndTheirCritiques)
{
    Add(1, QStringLiteral("1"));
    Add(2, QStringLiteral("3"));
    Add(3, QStringLiteral("4"));
    Add(4, QStringLiteral("1"), QStringLiteral("005711"), QStringLiteral("202402"));
    Add(5, QStringLiteral("3"), QStringLiteral("300001"));
    int erro = 0;
    for (int id : {1, 2, 3, 4, 5})
        Exec(QStringLiteral("INSERT INTO MovimentoErro (MovimentoErroID, MovimentoID, ErroID, TipoAlerta) "
                            "VALUES (?, ?, '0101', 'Erro')"),
             {++erro, id});
    TMovimentoDAL dal{kPar};
    // An empty choice succeeds and deletes nothing. The count of 5 guards against a condition that
    // falls away when there are no kinds to filter by and so empties the pair.
    EXPECT_TRUE(dal.ExcluirMovimentoTipos({}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 5);
    ASSERT_TRUE(dal.ExcluirMovimentoTipos({QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{3, 4, 5}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{3, 4, 5}));
}

// The kinds offered by the deletion of the competence's movements: every row of the code table,
// in code order, the code without the blanks a database may pad it with.
TEST_F(MovimentoTest, TheKindsOfMovementInCodeOrder)
{
    // Calls TiposMovimento afresh each time, so the second use shows whether the list is read from
    // the table again or kept from the first.
    const auto lista = [] {
        QStringList out;
        for (const TKVItemCombo& t : TMovimentoDAL::TiposMovimento())
            out << t.Valor.toString() + QLatin1Char('|') + t.Descricao;
        return out;
    };
    EXPECT_EQ(lista(), (QStringList{"1|Inclusão", "2|Retificação", "3|Mudança Contratual", "4|Cancelamento", "5|Reativação"}));
    Exec(QStringLiteral("update TB_TIPO_MOVIMENTO set DESCRICAO = 'Reativar' where ID_TIPO_MOVIMENTO = '5'"));
    EXPECT_EQ(lista().last(), QStringLiteral("5|Reativar"));
    ApagarTabela(QStringLiteral("TB_TIPO_MOVIMENTO"));
    // With the table gone the call throws instead of returning an empty list, so a caller can tell
    // a failed read from a table without rows.
    EXPECT_THROW(TMovimentoDAL::TiposMovimento(), EKVDatabaseError);
}

namespace {

// One import layout and what is expected of it: the function that returns the names in file order,
// how many there are, and a sample of positions. The sample gives the column that the model binds
// the name to, not the text of the layout itself.
struct LayoutCase
{
    const char* name;
    QStringList (*layout)();
    int count;
    std::vector<std::pair<int, const char*>> positions;   // 1-based position, column it binds to
};

// The cases sample the first and the last position, so a column dropped or inserted on the way
// shifts the last one. Shared columns also tell the layouts apart: caepfempresacontratante is at
// 30 in an inclusion, 34 in a rectification and 13 in a contractual change. A change to a layout
// needs the same change here.
const LayoutCase kLayouts[] = {
    {"Beneficiario", &TBeneficiarioBLL::GetLayoutImportacao, 34,
     {{1, "CCO"}, {2, "CPF"}, {6, "NOME"}, {8, "DATA_NASCIMENTO"}, {17, "TIPO_ENDERECO"}, {19, "ID_BENEFICIARIO"},
      {25, "ID_MOTIVO_CANCELAMENTO"}, {33, "caepfempresacontratante"}, {34, "SITUACAO"}}},
    {"Inclusao", &TMovimentoBLL::GetLayoutImportacaoInclusao, 30,
     {{1, "ID_TIPO_MOVIMENTO"}, {2, "ID_BENEFICIARIO"}, {5, "ID_SEXO"}, {11, "ID_BENEFICIARIO_TITULAR"},
      {17, "ID_MUNICIPIO"}, {20, "ID_MUNICIPIO_RESIDENCIA"}, {24, "DATA_ADESAO"}, {29, "ID_RELACAO_DEPENDENCIA"},
      {30, "caepfempresacontratante"}}},
    {"Retificacao", &TMovimentoBLL::GetLayoutImportacaoAlteracao, 34,
     {{1, "ID_TIPO_MOVIMENTO"}, {2, "CCO"}, {3, "ID_BENEFICIARIO"}, {25, "DATA_ADESAO"}, {26, "DATA_CANCELAMENTO"},
      {27, "ID_MOTIVO_CANCELAMENTO"}, {28, "DATA_REATIVACAO"}, {32, "CEI_PLANO_COLETIVO"},
      {33, "ID_RELACAO_DEPENDENCIA"}, {34, "caepfempresacontratante"}}},
    {"MudancaContratual", &TMovimentoBLL::GetLayoutimportacaoMudContratual, 13,
     {{1, "ID_TIPO_MOVIMENTO"}, {2, "CCO"}, {3, "RPS"}, {4, "SCPA"}, {6, "DATA_ADESAO"}, {10, "CEI_PLANO_COLETIVO"},
      {11, "ID_RELACAO_DEPENDENCIA"}, {12, "ID_BENEFICIARIO_TITULAR"}, {13, "caepfempresacontratante"}}},
    {"Cancelamento", &TMovimentoBLL::GetLayoutimportacaoCancelamento, 4,
     {{1, "ID_TIPO_MOVIMENTO"}, {2, "CCO"}, {3, "DATA_CANCELAMENTO"}, {4, "ID_MOTIVO_CANCELAMENTO"}}},
    {"Reativacao", &TMovimentoBLL::GetLayoutimportacaoReativacao, 3,
     {{1, "ID_TIPO_MOVIMENTO"}, {2, "CCO"}, {3, "DATA_REATIVACAO"}}},
    {"Plano", &TPlanoBLL::GetLayoutImportacao, 3, {{1, "TIPO_PLANO"}, {2, "ID_PLANO"}, {3, "ID_TIPO_CONTRATACAO"}}},
};

// Finds the column of model M that a layout name binds to and returns the model's spelling of it.
// An unknown name gives an empty string, which the test reports as a failure, instead of a null
// pointer being followed.
template <class M>
QString Bound(const QString& name)
{
    const auto* c = KVEntityGenerico<M>::Coluna(name);
    return c ? c->Name() : QString();
}

} // namespace

TEST(CsvLayoutTest, EveryLayoutInFileOrder)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        const QStringList l = c.layout();
        // ASSERT and not EXPECT, because the positions further down index this list and at() must
        // not be called past its end.
        ASSERT_EQ(l.size(), c.count);
        // The case's name chooses the model to bind against, so these two names have to stay as
        // they are in kLayouts. Other names are bound against the movement model.
        const bool beneficiario = QLatin1String(c.name) == QLatin1String("Beneficiario");
        const bool plano = QLatin1String(c.name) == QLatin1String("Plano");
        for (const QString& nome : l) {
            const QString col = beneficiario ? Bound<TBeneficiarioModel>(nome)
                                             : (plano ? Bound<TPlanoModel>(nome) : Bound<TMovimentoModel>(nome));
            EXPECT_FALSE(col.isEmpty()) << nome.toStdString();
            // No layout binds a column to the operator, so a line of an imported file cannot set
            // it.
            EXPECT_NE(col, QStringLiteral("ID_OPERADORA"));
        }
        for (const auto& [pos, coluna] : c.positions) {
            SCOPED_TRACE(pos);
            // Positions count from 1 and the list from 0: position 19 of the beneficiary layout
            // reads l.at(18).
            const QString nome = l.at(pos - 1);
            const QString col = beneficiario ? Bound<TBeneficiarioModel>(nome)
                                             : (plano ? Bound<TPlanoModel>(nome) : Bound<TMovimentoModel>(nome));
            EXPECT_EQ(col, QLatin1String(coluna));
        }
    }
}

TEST(CsvLayoutTest, OneLayoutChecksAndStores)
{
    // a cancellation line: CCO at 2, the date at 3, the reason at 4
    TMovimentoModel m;
    // AtribuirPorLayout pairs the values with the layout names by position and converts them to
    // the column's type: "15/03/2024" is read day first and becomes a date, "41" an integer, and
    // the CCO stays text.
    KVEntityGenerico<TMovimentoModel>::AtribuirPorLayout(
        m, TMovimentoBLL::GetLayoutimportacaoCancelamento(),
        QString::fromLatin1("4;123456789012;15/03/2024;41").split(QLatin1Char(';')));
    EXPECT_EQ(m.ID_TIPO_MOVIMENTO, QStringLiteral("4"));
    EXPECT_EQ(m.CCO, QStringLiteral("123456789012"));
    EXPECT_EQ(m.DATA_CANCELAMENTO, KVDate::FromQDate(QDate(2024, 3, 15)));
    EXPECT_EQ(m.ID_MOTIVO_CANCELAMENTO, 41);

    // a contractual change without its optional CAEPF: relation at 11, holder's code at 12
    TMovimentoModel mc;
    // The line has 12 values for a layout of 13, so the last column gets none and has to stay
    // empty. split keeps the empty values between the semicolons; without them the 4 would no
    // longer stand at position 11.
    KVEntityGenerico<TMovimentoModel>::AtribuirPorLayout(
        mc, TMovimentoBLL::GetLayoutimportacaoMudContratual(),
        QString::fromLatin1("3;000000000001;123456789;;;01/02/2024;0;0;;;4;TIT-1").split(QLatin1Char(';')));
    EXPECT_EQ(mc.RPS, QStringLiteral("123456789"));
    EXPECT_EQ(mc.ID_RELACAO_DEPENDENCIA, 4);
    EXPECT_EQ(mc.ID_BENEFICIARIO_TITULAR, QStringLiteral("TIT-1"));
    EXPECT_TRUE(mc.caepfempresacontratante.isEmpty());

    // the binding to the field list keeps the model's spelling and types
    TMovimentoModel fl;
    TKVFieldList& campos = fl.GetFieldList();
    const QStringList inclusao = TMovimentoBLL::GetLayoutImportacaoInclusao();
    EXPECT_EQ(campos.FieldByName(inclusao.at(0))->FieldName, QStringLiteral("ID_TIPO_MOVIMENTO"));
    // Index 3 is the fourth column of the file, a date, and index 16 the seventeenth, the
    // municipality, which is an integer.
    EXPECT_EQ(campos.FieldByName(inclusao.at(3))->FieldType, TKVFieldType::ftDate);
    EXPECT_EQ(campos.FieldByName(inclusao.at(16))->FieldType, TKVFieldType::ftInteger);
    // The field list spells this name in capitals, while the column description gives it in small
    // letters, as kLayouts expects. Code that compares the two must not depend on case.
    EXPECT_EQ(campos.FieldByName(inclusao.at(29))->FieldName, QStringLiteral("CAEPFEMPRESACONTRATANTE"));
}

TEST(TMovimentoModelTest, FieldList)
{
    TMovimentoModel m;
    TKVFieldList& l = m.GetFieldList();
    // The fields below are taken by index, so the test stops here if the count is wrong. A column
    // added before one of them shifts it and fails the checks even once the count is corrected.
    ASSERT_EQ(l.Count(), 43);
    EXPECT_EQ(l.GetField(0)->ColumnLabel, QStringLiteral("ID#"));
    EXPECT_EQ(l.GetField(9)->Mask, QStringLiteral("###.###.###-##;0; "));
    EXPECT_EQ(l.GetField(32)->ColumnLabel, QStringLiteral("CAEPF"));
    for (int i = 0; i < l.Count(); ++i) {
        // None of the fields carries one of these flags, so the list itself asks for no mandatory
        // value, no digits-only text and no cutting of long text.
        EXPECT_FALSE(l.GetField(i)->IsRequired);
        EXPECT_FALSE(l.GetField(i)->OnlyNumeric);
        EXPECT_FALSE(l.GetField(i)->TruncateIfExceedLength);
    }
}

namespace {

// A fake engine that refuses each movement with one alert holding its CPF and accepts everything
// else. Nothing clears FAlerts: if the BLL kept one engine and copied its whole list after each
// call, two calls would give 1 + 2 = 3 alerts and not the 2 expected below.
class TMotorMovimento final : public IGenericoValida
{
public:
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel&) override { return true; }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel& m) override
    {
        TKVAlert a(TAlertType::atError, QStringLiteral("CPF inválido"), QStringLiteral("mov"));
        a.AlertID = QStringLiteral("0601");
        a.Field = QStringLiteral("CPF");
        a.Content = m.CPF;
        a.Solution = QStringLiteral("Corrija");
        FAlerts.AddAlert(a);
        return false;
    }
    const TKVAlertList& GetAlertList() const override { return FAlerts; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    TKVAlertList FAlerts;
};

} // namespace

TEST(TMovimentoBLLTest, IsValidAppendsTheEnginesAlerts)
{
    // The registration is global to the process, not tied to this BLL, so it has to be in place
    // before IsValid is called and taken back afterwards.
    TGenericoValidaFactory::Registrar([](const TParTrabalho&) { return std::make_unique<TMotorMovimento>(); });
    TMovimentoBLL bll{kPar};
    TMovimentoModel a;
    a.CPF = QStringLiteral("111");
    TMovimentoModel b;
    b.CPF = QStringLiteral("222");
    EXPECT_FALSE(bll.IsValid(a));
    EXPECT_FALSE(bll.IsValid(b));
    // An empty function takes the engine out again. It comes before the ASSERT, which leaves the
    // test when it fails and would let the fake engine stay registered for later tests.
    TGenericoValidaFactory::Registrar({});
    ASSERT_EQ(bll.GetAlertList().Count(), 2);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Content, QStringLiteral("111"));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Content, QStringLiteral("222"));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).AlertID, QStringLiteral("0601"));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Field, QStringLiteral("CPF"));
    // The engine did fill in a solution, but IsValid does not carry it over, unlike the content,
    // the id and the field.
    EXPECT_TRUE(bll.GetAlertList().GetAlert(1).Solution.isEmpty());
    EXPECT_TRUE(bll.GetAlertList().GetAlert(1).Moviment.isEmpty());
    EXPECT_THROW(bll.IsValid(b), EKVException);   // no engine registered: nothing passes unchecked
}
