/*
 * Checks the beneficiary entity layer by layer: the DAL against a test database, the generated and
 * the hand-written business rules on models in memory, and the field list that describes the
 * columns. Database tests build rows with Novo, write them through the DAL and confirm the result
 * either by reading a fresh model or by plain SQL. The rule tests compare alert lists, which
 * gather up over calls. The validation engine is registered in a factory shared by the whole
 * process, so the test that registers one has to remove it again.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Entity.h"
#include "DomainTestDatabase.h"
#include "GenericoValida.Interface.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KVScreenTestSupport.h"

namespace {

// Builds a row whose other values follow from the id: id 2 gets CCO 000000000002 and joins on
// 12/01/2020. Tests rely on both, and the joining day stays inside January only up to id 21.
TBeneficiarioModel Novo(int id, const QString& operadora, const QString& situacao, const QString& codigo)
{
    TBeneficiarioModel m;
    m.BENEFICIARIOID = id;
    m.ID_OPERADORA = operadora;
    m.ID_BENEFICIARIO = codigo;
    // The apostrophe is deliberate: it would end the string early in a statement that pasted the
    // name in without escaping it.
    m.NOME = QStringLiteral("MARIA D'AVILA");
    m.ID_SEXO = QStringLiteral("3");
    m.SITUACAO = situacao;
    m.CCO = QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
    m.DATA_NASCIMENTO = KVDate::FromQDate(QDate(1980, 5, 17));
    m.DATA_ADESAO = KVDate::FromQDate(QDate(2020, 1, 10 + id));
    m.ID_RELACAO_DEPENDENCIA = 1;
    return m;
}

// Texts of the alerts in list order, so one comparison checks their number, wording and order
// together.
QStringList Textos(const TKVAlertList& list)
{
    QStringList t;
    for (int i = 0; i < list.Count(); ++i)
        t << list.GetAlert(i).Text;
    return t;
}

class BeneficiarioTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(BeneficiarioTest, InsertFindUpdateDeleteCount)
{
    TBeneficiario b{kPar};
    b.Model() = Novo(7, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1"));
    ASSERT_TRUE(b.DAL().Insert(b.Model()));
    EXPECT_TRUE(b.DAL().Exists(7));
    EXPECT_EQ(b.DAL().RecordCount(), 1);
    EXPECT_FALSE(b.DAL().IsEmpty());

    // A separate model, so the values checked below can only have come from the database and not
    // from the one that was inserted.
    TBeneficiarioModel lido;
    ASSERT_TRUE(b.DAL().Find(lido, 7));
    EXPECT_EQ(lido.NOME, QStringLiteral("MARIA D'AVILA"));
    EXPECT_EQ(lido.ID_OPERADORA, QStringLiteral("005711"));
    EXPECT_EQ(lido.DATA_NASCIMENTO, KVDate::FromQDate(QDate(1980, 5, 17)));
    // Novo never sets this date; it is stored and read back as an empty date.
    EXPECT_TRUE(KVDate::Empty(lido.DATA_CANCELAMENTO));
    EXPECT_EQ(lido.ID_RELACAO_DEPENDENCIA, 1);

    lido.NOME = QStringLiteral("MARIA SILVA");
    // Zero is the empty date in the model. It has to reach the table as NULL, which the plain SQL
    // below confirms without going through the DAL.
    lido.DATA_NASCIMENTO = 0;
    ASSERT_TRUE(b.DAL().Update(lido));
    TBeneficiarioModel porChave;
    // This form of Find takes its key from the model, so only the key is filled in beforehand.
    porChave.BENEFICIARIOID = 7;
    ASSERT_TRUE(b.DAL().Find(porChave));
    EXPECT_EQ(porChave.NOME, QStringLiteral("MARIA SILVA"));
    EXPECT_TRUE(KVDate::Empty(porChave.DATA_NASCIMENTO));
    EXPECT_TRUE(Scalar(QStringLiteral("select DATA_NASCIMENTO from Beneficiario where BENEFICIARIOID = 7")).isNull());

    // Key 7 exists, so the first InsertOrUpdate changes that row; key 8 does not, so the second
    // adds one. The count of 2 proves both, as two inserts would have given 3 rows or a key error.
    porChave.NOME = QStringLiteral("OUTRA");
    ASSERT_TRUE(b.DAL().InsertOrUpdate(porChave));
    porChave.BENEFICIARIOID = 8;
    ASSERT_TRUE(b.DAL().InsertOrUpdate(porChave));
    EXPECT_EQ(b.DAL().RecordCount(), 2);

    ASSERT_TRUE(b.DAL().Delete(7));
    EXPECT_FALSE(b.DAL().Exists(7));
    EXPECT_FALSE(b.DAL().Find(lido, 7));
    ASSERT_TRUE(b.DAL().DeleteAll());
    EXPECT_TRUE(b.DAL().IsEmpty());
}

TEST_F(BeneficiarioTest, FailedInsertNamesTheStatement)
{
    TBeneficiarioDAL dal{kPar};
    TBeneficiarioModel m = Novo(1, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1"));
    m.ID_SEXO = QStringLiteral("2");   // no such sex code
    TBeneficiarioModel semSexo = Novo(2, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A2"));
    semSexo.ID_SEXO.clear();   // an empty code is written as NULL
    // The control case: with NULL the same kind of row goes in, so the failure below is due to the
    // unknown code and not to some other column.
    EXPECT_TRUE(dal.Insert(semSexo));
    try {
        dal.Insert(m);
        FAIL() << "insert should fail";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Falha ao executar método."))) << e.message().toStdString();
        // The constraint's name and the start of the statement both have to survive into the
        // message, as they are what tells the reader which rule failed and where.
        EXPECT_TRUE(e.message().contains(QStringLiteral("FK_BENEFICIARIO_2")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("INSERT INTO Beneficiario(")));
    }
}

TEST_F(BeneficiarioTest, FindCCOAndDeleteAllOperadora)
{
    TBeneficiarioDAL dal{kPar};
    dal.Insert(Novo(1, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1")));
    dal.Insert(Novo(2, QStringLiteral("300001"), QStringLiteral("1"), QStringLiteral("B1")));
    TBeneficiarioModel m;
    // The CCO that Novo derives from id 2, found although that row belongs to another operator
    // than row 1.
    EXPECT_TRUE(dal.FindCCO(m, QStringLiteral("000000000002")));
    EXPECT_EQ(m.ID_OPERADORA, QStringLiteral("300001"));
    TBeneficiarioModel vazio;
    EXPECT_FALSE(dal.FindCCO(vazio, QStringLiteral("999")));
    // A search that finds nothing returns false and leaves the fresh model empty.
    EXPECT_TRUE(vazio.NOME.isEmpty());

    dal.DeleteAllOperadora(QStringLiteral("005711"));
    // Only the other operator's row is left, so the delete is limited to the operator passed in.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario")), QVariantList{2});
}

TEST_F(BeneficiarioTest, CountsBySituationForATextOperator)
{
    TBeneficiarioDAL dal{kPar};
    dal.Insert(Novo(1, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1")));
    dal.Insert(Novo(2, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A2")));
    dal.Insert(Novo(3, QStringLiteral("005711"), QStringLiteral("3"), QStringLiteral("A3")));
    dal.Insert(Novo(4, QStringLiteral("300001"), QStringLiteral("1"), QStringLiteral("B1")));
    // Takes the code away from row 2, which leaves rows 1 and 3 of operator 005711 to be counted.
    Exec(QStringLiteral("update Beneficiario set ID_BENEFICIARIO = null where BENEFICIARIOID = 2"));

    // No operator is passed, yet row 4 of 300001 is left out: the operator comes from the kPar
    // given to the DAL. An empty situation means all situations.
    EXPECT_EQ(dal.GetTotalBeneficiario(QString()), 2);   // the row without a code is not counted
    EXPECT_EQ(dal.GetTotalBeneficiario(QStringLiteral("1")), 1);
    EXPECT_EQ(dal.GetTotalBeneficiario(QStringLiteral("3")), 1);
    // joined 11/01/2020, 12/01/2020 and 13/01/2020
    EXPECT_EQ(dal.GetTotalBeneficiario(KVDate::FromQDate(QDate(2020, 1, 12)), QString()), 1);
    // The date is a bound and not an exact match: the only row that joined on 12/01 is the one
    // without a code, and that date still counts 1. Here the situation narrows the result as well.
    EXPECT_EQ(dal.GetTotalBeneficiario(KVDate::FromQDate(QDate(2020, 1, 13)), QStringLiteral("3")), 1);
}

TEST_F(BeneficiarioTest, SetTemErro)
{
    TBeneficiarioDAL dal{kPar};
    dal.Insert(Novo(1, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1")));
    dal.Insert(Novo(2, QStringLiteral("300001"), QStringLiteral("1"), QStringLiteral("B1")));
    // Without an id the flag is set for the working operator's rows only, so row 2 of 300001 keeps
    // its value.
    dal.SetTemErro(true);
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S'")), QVariantList{1});
    // With an id just that row changes, and false is stored as 'N'.
    dal.SetTemErro(1, false);
    EXPECT_EQ(Scalar(QStringLiteral("select TEMERRO from Beneficiario where BENEFICIARIOID = 1")), QStringLiteral("N"));
}

TEST_F(BeneficiarioTest, SalvarListaTemErro)
{
    // Records the message boxes asked for during the test, so that it can prove the DAL opens
    // none, even on failure.
    kvtest::TMessageRecorder caixas;
    TBeneficiarioDAL dal{kPar};
    for (int id = 1; id <= 4; ++id)
        dal.Insert(Novo(id, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A%1").arg(id)));

    // An empty list is a success that changes nothing, not an error.
    EXPECT_TRUE(dal.SalvarListaTemErro({}));
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where TEMERRO = 'S'")).toInt(), 0);

    EXPECT_TRUE(dal.SalvarListaTemErro({QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3}));

    // a key that is no number fails the third row: the list marks nothing, and the error comes
    // back to the caller instead of a box from below the windows
    const TKVGravacaoLote falha = dal.SalvarListaTemErro({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1 or 1=1")});
    // The result converts to bool for success and carries the text in Erro, so a caller can test
    // it first and then show the message itself.
    EXPECT_FALSE(falha);
    // The text names the exception class: each key has to convert to a number, so "1 or 1=1" fails
    // there and never acts as part of a condition.
    EXPECT_TRUE(falha.Erro.startsWith(QStringLiteral("Erro ao tentar salvar a lista.\r\n\r\nEKVConvertError\r\n")))
        << falha.Erro.toStdString();
    EXPECT_TRUE(caixas.requests.isEmpty());
    // Rows 2 and 4 came before the bad key and are still unmarked, while 1 and 3 keep the marks of
    // the earlier, successful call.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3}));
}

TEST(TBeneficiarioBaseBLLTest, GeneratedChecks)
{
    // The textos member holds the alerts expected, in order. An empty list also means that IsValid
    // has to return true.
    struct Case { const char* name; QString operadora; QString nome; QString caepf; QStringList textos; };
    const QString obrig = QStringLiteral("O campo \"ID_OPERADORA\" deve ser preenchido.");
    const QString tam6 = QStringLiteral("O tamanho máximo para o campo \"ID_OPERADORA\" deve ser 6 caracteres.");
    const QString tam70 = QStringLiteral("O tamanho máximo para o campo \"NOME\" deve ser 70 caracteres.");
    // Blanks count as empty for the required check but still count towards the length: 3 blanks
    // give one alert, 7 blanks give two. NOME passes at exactly 70 characters and fails at 71, and
    // 40 digits in the CAEPF column draw no alert.
    const Case cases[] = {
        {"Valid", QStringLiteral("005711"), QString(70, 'N'), QString(40, '9'), {}},
        {"Empty", QString(), QString(), QString(), {obrig}},
        {"Blanks", QStringLiteral("   "), QString(), QString(), {obrig}},
        {"SevenBlanks", QString(7, ' '), QString(), QString(), {obrig, tam6}},
        {"SevenDigits", QStringLiteral("0057111"), QString(), QString(), {tam6}},
        {"Nome71", QStringLiteral("005711"), QString(71, 'N'), QString(), {tam70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case, so that alerts from one case cannot show up in the next.
        TBeneficiarioBaseBLL bll;
        TBeneficiarioModel m;
        m.ID_OPERADORA = c.operadora;
        m.NOME = c.nome;
        m.caepfempresacontratante = c.caepf;
        EXPECT_EQ(bll.IsValid(m, true), c.textos.isEmpty());
        EXPECT_EQ(Textos(bll.GetAlertList()), c.textos);
        if (bll.GetAlertList().Count() > 0) {
            // Generated checks carry the AlertID "0", unlike alerts from the engine, which bring a
            // code of their own.
            EXPECT_EQ(bll.GetAlertList().GetAlert(0).AlertID, QStringLiteral("0"));
        }
    }
}

TEST(TBeneficiarioBLLTest, ClearKeepsTheColumnsItShould)
{
    TBeneficiarioBLL bll{kPar};
    // Planted so that the last check of this test can show that clear also empties the alert list.
    bll.GetAlertList().AddError(QStringLiteral("x"));
    TBeneficiarioModel m = Novo(9, QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("A1"));
    // From here each column gets a value different from its default; otherwise a column that was
    // kept could not be told from one that was reset.
    m.DATA_MIGRACAO = 40000;
    m.caepfempresacontratante = QStringLiteral("12345678901234");
    m.MOTIVO_NAO_ENVIO = QStringLiteral("61");
    m.REPAD = QStringLiteral("R");
    m.TEMERRO = QStringLiteral("S");
    m.RG = QStringLiteral("123");
    m.ID_MUNICIPIO = 110001;
    bll.clear(m);
    EXPECT_EQ(m.ID_OPERADORA, QStringLiteral("005711"));
    EXPECT_EQ(m.DATA_MIGRACAO, 40000);
    EXPECT_EQ(m.caepfempresacontratante, QStringLiteral("12345678901234"));
    EXPECT_EQ(m.MOTIVO_NAO_ENVIO, QStringLiteral("61"));
    EXPECT_EQ(m.REPAD, QStringLiteral("R"));
    EXPECT_EQ(m.TEMERRO, QStringLiteral("S"));
    EXPECT_TRUE(m.NOME.isEmpty());
    EXPECT_TRUE(m.RG.isEmpty());
    EXPECT_TRUE(m.CCO.isEmpty());
    // The key is reset too. Numbers and dates go back to 0 and texts to empty, so a cleared model
    // no longer points at the row it came from.
    EXPECT_EQ(m.BENEFICIARIOID, 0);
    EXPECT_EQ(m.ID_MUNICIPIO, 0);
    EXPECT_EQ(m.ID_RELACAO_DEPENDENCIA, 0);
    EXPECT_EQ(m.DATA_NASCIMENTO, 0);
    EXPECT_EQ(m.DATA_ADESAO, 0);
    EXPECT_EQ(bll.GetAlertList().Count(), 0);
}

TEST(TBeneficiarioBLLTest, AtribuirValorModel)
{
    TBeneficiarioBLL bll{kPar};
    TBeneficiarioModel m;
    // The word is turned into the stored code, "inativo" to 3 and "ativo" to 1, whatever its case.
    // The column name is matched without regard to case or to blanks around it.
    bll.AtribuirValorModel(m, QStringLiteral("SITUACAO"), QStringLiteral("inativo"));
    EXPECT_EQ(m.SITUACAO, QStringLiteral("3"));
    bll.AtribuirValorModel(m, QStringLiteral(" situacao "), QStringLiteral("ATIVO"));
    EXPECT_EQ(m.SITUACAO, QStringLiteral("1"));
    // 100 letters are cut to the column's 70 without an error, in line with the
    // TruncateIfExceedLength flag of NOME in the field list.
    bll.AtribuirValorModel(m, QStringLiteral("nome"), QString(100, 'A'));
    EXPECT_EQ(m.NOME, QString(70, 'A'));
    // Import names differ from column names: dataNascimento fills DATA_NASCIMENTO and
    // codigoMunicipio fills ID_MUNICIPIO, each converted to the column's type.
    bll.AtribuirValorModel(m, QStringLiteral("dataNascimento"), QStringLiteral("2001-02-03"));
    EXPECT_EQ(m.DATA_NASCIMENTO, KVDate::FromQDate(QDate(2001, 2, 3)));
    bll.AtribuirValorModel(m, QStringLiteral("codigoMunicipio"), QStringLiteral("110001"));
    EXPECT_EQ(m.ID_MUNICIPIO, 110001);
    bll.AtribuirValorModel(m, QStringLiteral("ceiEmpresaContratante"), QStringLiteral("123"));   // not the register's
    EXPECT_TRUE(m.CEI_PLANO_COLETIVO.isEmpty());
    // Text that is no number throws for a numeric column and is not quietly stored as 0.
    EXPECT_THROW(bll.AtribuirValorModel(m, QStringLiteral("relacaoDependencia"), QStringLiteral("x")), EKVConvertError);
}

namespace {

// A rule engine that reports what the test tells it to.
class TMotorTeste final : public IGenericoValida
{
public:
    explicit TMotorTeste(bool aviso) : FAviso(aviso) {}
    // The only check that reports anything; the others pass. The name is handed on as the alert's
    // content, which lets the test see that its own model reached the engine.
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel& m) override { return Reportar(m.NOME); }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel&) override { return true; }
    // Refers to the engine's own list, so a caller that lets the engine go has to take the alerts
    // over first.
    const TKVAlertList& GetAlertList() const override { return FAlerts; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    // Adds exactly one alert and returns false, whether it is a warning or an error.
    bool Reportar(const QString& conteudo)
    {
        TKVAlert a(FAviso ? TAlertType::atWarning : TAlertType::atError, QStringLiteral("Nome inválido"));
        a.AlertID = QStringLiteral("0101");
        a.Field = QStringLiteral("Nome");
        a.Content = conteudo;
        a.Solution = QStringLiteral("Corrija");
        FAlerts.AddAlert(a);
        return false;
    }
    bool FAviso;
    TKVAlertList FAlerts;
};

} // namespace

TEST(TBeneficiarioBLLTest, IsValidRunsTheRegisteredEngine)
{
    TBeneficiarioBLL bll{kPar};
    TBeneficiarioModel m;
    m.NOME = QStringLiteral("X");
    EXPECT_THROW(bll.IsValid(m), EKVException);   // no engine registered: nothing passes unchecked

    // The factory keeps a function that builds an engine, not an engine, so each one built starts
    // with an empty alert list.
    TGenericoValidaFactory::Registrar([](const TParTrabalho&) { return std::make_unique<TMotorTeste>(true); });
    EXPECT_FALSE(bll.IsValid(m));   // a warning alone fails
    EXPECT_FALSE(bll.IsValid(m));   // appended, not replaced
    // Done before the assertion below, which leaves the test when it fails. The registration would
    // otherwise outlive this test and change what others see.
    TGenericoValidaFactory::Registrar({});
    ASSERT_EQ(bll.GetAlertList().Count(), 2);
    const TKVAlert& a = bll.GetAlertList().GetAlert(0);
    EXPECT_EQ(a.AlertID, QStringLiteral("0101"));
    EXPECT_EQ(a.AlertType, TAlertType::atWarning);
    EXPECT_EQ(a.Field, QStringLiteral("Nome"));
    EXPECT_EQ(a.Content, QStringLiteral("X"));
    EXPECT_EQ(a.Solution, QStringLiteral("Corrija"));
    EXPECT_EQ(bll.GetAlertList().GetWarningsCount(), 2);
    // IsValid returned false and yet there is no error: a caller that looks only at HasError would
    // miss these warnings.
    EXPECT_FALSE(bll.GetAlertList().HasError());
}

TEST(TBeneficiarioBLLTest, LayoutOfTheBeneficiaryFile)
{
    const QStringList l = TBeneficiarioBLL::GetLayoutImportacao();
    ASSERT_EQ(l.size(), 34);
    EXPECT_EQ(l.first(), QStringLiteral("cco"));
    // Positions 32 and 33, the last two of the 34. The order matters as much as the names, since
    // it describes the layout of a line.
    EXPECT_EQ(l.mid(32), (QStringList{QStringLiteral("caepfempresacontratante"), QStringLiteral("situacao")}));
    // every name binds to a column of the model; the operator is not part of the line
    for (const QString& nome : l) {
        SCOPED_TRACE(nome.toStdString());
        // Coluna gives null for a name that has no column, so a misspelt name in the layout fails
        // here.
        EXPECT_NE(KVEntityGenerico<TBeneficiarioModel>::Coluna(nome), nullptr);
        EXPECT_FALSE(KVString::Equals(nome, QStringLiteral("ID_OPERADORA")));
    }
}

TEST(TBeneficiarioModelTest, FieldList)
{
    TBeneficiarioModel m;
    TKVFieldList& l = m.GetFieldList();
    // Positions start at 0, so 42 fields end at 41, where TEMERRO is checked below.
    ASSERT_EQ(l.Count(), 42);
    const TKVField* op = l.GetField(1);
    EXPECT_EQ(op->FieldName, QStringLiteral("ID_OPERADORA"));
    EXPECT_EQ(op->ColumnLabel, QStringLiteral("Registro ANS"));
    EXPECT_EQ(op->RowLabel, QStringLiteral("ID_OPERADORA"));
    EXPECT_EQ(op->ColumnWidth, 12);
    // Six places with a hyphen before the last one, matching the length of 6: 005711 reads as
    // 00571-1.
    EXPECT_EQ(op->Mask, QStringLiteral("#####-#;0; "));
    EXPECT_TRUE(op->OnlyNumeric);
    EXPECT_TRUE(op->IsRequired);
    // An operator number that is too long must raise an alert and not be cut, because a shortened
    // one could name another operator. A long NOME may be cut.
    EXPECT_FALSE(op->TruncateIfExceedLength);
    EXPECT_EQ(op->Length, 6);
    EXPECT_TRUE(l.GetField(3)->TruncateIfExceedLength);   // NOME
    EXPECT_EQ(l.GetField(5)->FieldType, TKVFieldType::ftDate);
    EXPECT_EQ(l.FieldByName(QStringLiteral("caepfempresacontratante"))->Mask, QStringLiteral("##############;0; "));
    EXPECT_EQ(l.GetField(41)->FieldName, QStringLiteral("TEMERRO"));
}
