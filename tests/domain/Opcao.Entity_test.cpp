/*
 * Checks how the settings are read, written, protected and validated. A settings row belongs to a
 * whole pair of operator and competence, and the DAL works on the pair it was made with. When that
 * pair has no row, a save or a setter moves the existing row to it, which lets
 * CarregarUltimaOperadoraTrimestre restore the last pair into the application variables that Var
 * reads. Passwords pass through ProtegerSenha and LerSenha on their way to and from the table. The
 * operator flag is covered here as well; it lives in a table of its own and follows other rules.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>

#include "DomainTestDatabase.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"
#include "Opcao.Senha.h"
#include "OperadoraOpcao.Entity.h"

namespace {

// Adds nothing to the base fixture. The type is needed because gtest names the suite after the
// fixture class.
class OpcaoTest : public DomainDatabaseTest
{
};

// Reads an application variable as text. One that holds nothing turns into an empty string, so the
// tests need no separate check for a missing variable.
QString Var(const char* n)
{
    return TKVApplication::GetInstance()->GetVar(QLatin1String(n)).toString();
}

} // namespace

TEST_F(OpcaoTest, FallbacksWithoutASettingsRow)
{
    TOpcaoDAL dal{kPar};
    dal.CarregarUltimaOperadoraTrimestre();
    EXPECT_TRUE(Var("id_operadora").isEmpty());
    EXPECT_TRUE(Var("id_trimestre").isEmpty());
    EXPECT_EQ(dal.GetSequencial(), 0);
    // A missing row counts as yes for these two questions. What gets stored is the refusal, 'S'
    // for not validating the plan code or 'N' for not altering the base, so with nothing stored
    // nothing is refused.
    EXPECT_TRUE(dal.ValidarCodigoPlano());
    EXPECT_TRUE(dal.PodeAlterarArquivoConferencia());
    EXPECT_EQ(dal.GetIN55TipoAlerta(), QString());
    EXPECT_EQ(dal.GetUltimoArquivoRPX(), QString());
    TOpcaoModel m;
    EXPECT_FALSE(dal.Find(QStringLiteral("005711"), QStringLiteral("202401"), m));
    TKVProxyServerStruct proxy;
    // The host filled in beforehand shows that ConfigurarProxy leaves it alone when there are no
    // settings. A caller must therefore go by EnableProxy and not by a host being present.
    proxy.Host = QStringLiteral("antes");
    dal.ConfigurarProxy(proxy);
    EXPECT_FALSE(proxy.EnableProxy);
    EXPECT_EQ(proxy.Host, QStringLiteral("antes"));
    TOperadoraOpcaoDAL op{kPar};
    EXPECT_FALSE(op.GetVerificarBaseANS());
}

TEST_F(OpcaoTest, SettersAddTheRowAndGettersReadIt)
{
    TOpcaoDAL dal{kPar};
    // The table is empty, so this first setter has to insert the row. The next one must find and
    // update it, which the count of 1 confirms.
    dal.SetUltimoArquivoRPX(QStringLiteral("/tmp/retorno.rpx"));
    EXPECT_EQ(dal.GetUltimoArquivoRPX(), QStringLiteral("/tmp/retorno.rpx"));
    dal.SetPermiteAlterarBaseANS(QStringLiteral("N"));
    EXPECT_FALSE(dal.PodeAlterarArquivoConferencia());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 1);
    dal.UpdateSequencial(7);
    EXPECT_EQ(dal.GetSequencial(), 7);
    dal.UpdataPastaXML(QStringLiteral("/tmp/xml"));
    dal.UpdateValidaXMLGeracao(true);
    EXPECT_EQ(Scalar(QStringLiteral("select VALIDAXMLGERACAO from Opcao")).toString(), QStringLiteral("S"));
    dal.UpdateValidaXMLGeracao(false);
    EXPECT_EQ(Scalar(QStringLiteral("select VALIDAXMLGERACAO from Opcao")).toString(), QStringLiteral("N"));
    // The column is a negation: 'S' in NAO_VALIDAR_CODIGO_PLANO makes ValidarCodigoPlano return
    // false.
    Exec(QStringLiteral("update Opcao set NAO_VALIDAR_CODIGO_PLANO = 'S', IN55TIPOALERTA = 'A'"));
    EXPECT_FALSE(dal.ValidarCodigoPlano());
    EXPECT_EQ(dal.GetIN55TipoAlerta(), QStringLiteral("A"));

    TOpcaoModel m;
    ASSERT_TRUE(dal.Find(QStringLiteral("005711"), QStringLiteral("202401"), m));
    EXPECT_EQ(m.PASTA_XML, QStringLiteral("/tmp/xml"));
    m.ULTIMO_FORMATO_IMPORTADO = QStringLiteral("CSV");
    m.ULTIMO_ARQUIVO_MOVIMENTO = QStringLiteral("/tmp/mov.csv");
    dal.AtualizaUltimoFormatoImportadoMov(m);
    dal.AtualizaUltimoArquivoMovimento(m);
    // In SQL, || with a NULL operand gives NULL, so this one comparison fails if either of the two
    // calls left its column unwritten.
    EXPECT_EQ(Scalar(QStringLiteral("select ULTIMO_FORMATO_IMPORTADO || '|' || ULTIMO_ARQUIVO_MOVIMENTO from Opcao")),
              QStringLiteral("CSV|/tmp/mov.csv"));

    // The setters left a row for 005711/202401 behind, so loading the last pair now fills the
    // variables that stay empty without a row.
    dal.CarregarUltimaOperadoraTrimestre();
    EXPECT_EQ(Var("id_operadora"), QStringLiteral("005711"));
    EXPECT_EQ(Var("id_trimestre"), QStringLiteral("202401"));

    TOperadoraOpcaoDAL op{kPar};
    // Setting the flag twice must leave one row. Its entity has no key, as
    // OperatorFlagTableHasNoKey shows, so the setter cannot lean on the generic Exists or Update
    // for that.
    op.SetVerificarBaseANS(true);
    op.SetVerificarBaseANS(true);
    EXPECT_TRUE(op.GetVerificarBaseANS());
    EXPECT_EQ(Column(QStringLiteral("select VERIFICARBASEANS from OPERADORAOPCAO")), QVariantList{QStringLiteral("S")});
    op.SetVerificarBaseANS(false);
    EXPECT_FALSE(op.GetVerificarBaseANS());
}

TEST_F(OpcaoTest, PasswordsAreStoredProtected)
{
    // the upgrade widened the three columns for the protected form
    EXPECT_EQ(Column(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                    "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'OPCAO' "
                                    "AND R.RDB$FIELD_NAME IN ('SENHA_ANS', 'SMTPSENHA', 'PROXYSENHA')")),
              (QVariantList{255, 255, 255}));

    // a clear-text password left by an earlier version reads as stored
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, SMTPSENHA, UTILIZARPROXY, PROXYSERVIDOR, "
                        "PROXYPORTA, PROXYUSUARIO, PROXYSENHA) values ('005711', '202401', 1, 'antiga', 'S', 'proxy.local', "
                        "3128, 'eu', 'segredo-proxy')"));
    TOpcao opcao{kPar};
    ASSERT_TRUE(opcao.DAL().Find(QStringLiteral("005711"), QStringLiteral("202401"), opcao.Model()));
    // Passwords are read through LerSenha, which accepts both the clear text put in by the SQL
    // above and the protected form checked further down.
    EXPECT_EQ(TOpcaoDAL::LerSenha(opcao.Model().SMTPSenha), QStringLiteral("antiga"));
    TKVProxyServerStruct proxy;
    // UTILIZARPROXY is 'S' in this row, so the structure is filled in full, with the password
    // ready for use.
    opcao.DAL().ConfigurarProxy(proxy);
    EXPECT_TRUE(proxy.EnableProxy);
    EXPECT_EQ(proxy.Host, QStringLiteral("proxy.local"));
    EXPECT_EQ(proxy.Port, 3128);
    EXPECT_EQ(proxy.Username, QStringLiteral("eu"));
    EXPECT_EQ(proxy.Password, QStringLiteral("segredo-proxy"));

    // the next save writes it protected
    opcao.Model().SENHA_ANS = TOpcaoDAL::ProtegerSenha(QStringLiteral("senha-ans"));
    // Just SENHA_ANS was protected by the test; the other two were stored in clear text. The save
    // has to protect those and must not wrap SENHA_ANS a second time, or one LerSenha would not be
    // enough to get "senha-ans" back.
    ASSERT_TRUE(opcao.DAL().InsertOrUpdate(opcao.Model()));
    const QVariantList gravadas = Column(QStringLiteral("select SMTPSENHA || '|' || PROXYSENHA || '|' || SENHA_ANS from Opcao"));
    ASSERT_EQ(gravadas.size(), 1);
    // The values come joined in the order SMTP, proxy, ANS. A bar inside a protected value would
    // break the split, which the size check of 3 catches.
    const QStringList partes = gravadas.first().toString().split(QLatin1Char('|'));
    ASSERT_EQ(partes.size(), 3);
    for (const QString& p : partes)
        EXPECT_TRUE(TOpcaoSenha::Protegida(p));
    // The mark of protection is not enough on its own: the old clear text must not appear anywhere
    // in what was stored.
    EXPECT_FALSE(gravadas.first().toString().contains(QStringLiteral("antiga")));
    EXPECT_FALSE(gravadas.first().toString().contains(QStringLiteral("segredo-proxy")));
    EXPECT_EQ(TOpcaoDAL::LerSenha(partes[0]), QStringLiteral("antiga"));
    EXPECT_EQ(TOpcaoDAL::LerSenha(partes[1]), QStringLiteral("segredo-proxy"));
    EXPECT_EQ(TOpcaoDAL::LerSenha(partes[2]), QStringLiteral("senha-ans"));

    // a value no key opens reads as empty
    Exec(QStringLiteral("update Opcao set SMTPSENHA = '%1AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA'").arg(TOpcaoSenha::Marcador()));
    TOpcaoModel m;
    // Find succeeds with such a password in the row, so the other settings stay readable. The text
    // begins with the marker, and LerSenha therefore does not hand it back as an old clear-text
    // password.
    ASSERT_TRUE(opcao.DAL().Find(QStringLiteral("005711"), QStringLiteral("202401"), m));
    EXPECT_EQ(TOpcaoDAL::LerSenha(m.SMTPSenha), QString());
}

TEST_F(OpcaoTest, GeneratedChecksOfTheSettings)
{
    // The base BLL is used directly, without the rules on paths, proxy and SMTP that
    // OptionsDialogCheck covers through TOpcaoBLL.
    TOpcaoBaseBLL bll;
    TOpcaoModel m;
    // Seven characters against a limit of 6, and below it 256 against 255. Both values are one
    // over, so a check that is off by one would miss them.
    m.ID_Operadora = QStringLiteral("0057111");
    m.SMTPSenha = QString(256, 'x');
    m.ValidaXMLGeracao = QStringLiteral("SS");   // never checked
    EXPECT_FALSE(bll.IsValid(m, false));
    ASSERT_EQ(bll.GetAlertList().Count(), 2);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Text, QStringLiteral("O tamanho máximo para o campo \"ID_Operadora\" deve ser 6 caracteres."));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Text, QStringLiteral("O tamanho máximo para o campo \"SMTPSenha\" deve ser 255 caracteres."));
    TOpcaoModel fl;
    EXPECT_EQ(fl.GetFieldList().Count(), 38);
    EXPECT_EQ(fl.GetFieldList().GetField(14)->FieldName, QStringLiteral("TipoValidacao"));
    EXPECT_EQ(fl.GetFieldList().GetField(14)->ColumnLabel, QStringLiteral("Tipo da Validacao"));
}

TEST_F(OpcaoTest, OptionsDialogCheck)
{
    struct Case { const char* name; std::function<void(TOpcaoModel&)> set; QStringList textos; };
    // The alerts about paths have two lines joined by CR LF, the second repeating the path that
    // was entered. The texts are compared exactly, so a bare line feed would fail.
    const QString nl = QStringLiteral("\r\n");
    const QString pasta = dir.path();
    // The paths of ExistingFolderAndFile come from the base fixture and have to exist on disk. In
    // the SMTP case the server is two blanks, which must count as not given, while SMTPOff shows
    // that the same fields may stay empty when 'N' is set. The texts are listed in the order in
    // which the checks report them.
    const Case cases[] = {
        {"Nothing", [](TOpcaoModel&) {}, {}},
        {"ExistingFolderAndFile", [&](TOpcaoModel& m) { m.PASTA_XML = pasta; m.EXECUTAVEL_SIBCLIENTE = path; }, {}},
        {"MissingFileAndFolder",
         [](TOpcaoModel& m) {
             m.EXECUTAVEL_SIBCLIENTE = QStringLiteral("/nao/existe/sibclient");
             m.PASTA_XML = QStringLiteral("/nao/existe");
         },
         {QStringLiteral("O Executável do SIB Client informado não existe") + nl + QStringLiteral("Informado: /nao/existe/sibclient"),
          QStringLiteral("A pasta informada para o armazenamento do XML gerado não existe") + nl + QStringLiteral("Informado: /nao/existe")}},
        {"Proxy", [](TOpcaoModel& m) { m.UtilizarProxy = QStringLiteral("S"); },
         {QStringLiteral("O servidor Proxy não foi informado."), QStringLiteral("A porta do servidor Proxy não foi informada.")}},
        {"SMTP", [](TOpcaoModel& m) { m.HabilitarSMTP = QStringLiteral("S"); m.SMTPServidor = QStringLiteral("  "); },
         {QStringLiteral("O servidor SMTP não foi informado."), QStringLiteral("A Porta SMTP não foi informada."),
          QStringLiteral("A Senha do SMTP não foi informada."), QStringLiteral("O usuário SMTP não foi informado.")}},
        {"SMTPOff", [](TOpcaoModel& m) { m.HabilitarSMTP = QStringLiteral("N"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new BLL for each case keeps the alerts of the previous one out of the comparison.
        TOpcaoBLL bll;
        TOpcaoModel m;
        c.set(m);
        EXPECT_EQ(bll.IsValid(m), c.textos.isEmpty());
        QStringList t;
        for (int i = 0; i < bll.GetAlertList().Count(); ++i)
            t << bll.GetAlertList().GetAlert(i).Text;
        EXPECT_EQ(t, c.textos);
    }
}

TEST_F(OpcaoTest, GenericOperationsByTheWholePair)
{
    TOpcao o{kPar};
    o.Model().ID_Operadora = QStringLiteral("005711");
    o.Model().ID_Trimestre = QStringLiteral("202401");
    o.Model().OpcaoID = 1;
    o.Model().Tema = QStringLiteral("Claro");
    // The table is empty, so this call inserts. The second one finds the pair and updates, which
    // the single 'Escuro' below confirms.
    ASSERT_TRUE(o.DAL().InsertOrUpdate(o.Model()));
    // The key has two columns, so the generic operations take a list with the operator first and
    // the competence second.
    const QVariantList par{QStringLiteral("005711"), QStringLiteral("202401")};
    EXPECT_TRUE(o.DAL().Exists(par));
    EXPECT_THROW(o.DAL().Exists(QStringLiteral("005711")), EKVException);   // half of the key
    o.Model().Tema = QStringLiteral("Escuro");
    ASSERT_TRUE(o.DAL().InsertOrUpdate(o.Model()));
    EXPECT_EQ(Column(QStringLiteral("select TEMA from Opcao")), QVariantList{QStringLiteral("Escuro")});
    TOpcaoModel lido;
    ASSERT_TRUE(o.DAL().Find(lido, par));
    EXPECT_EQ(lido.OpcaoID, 1);
    EXPECT_EQ(o.DAL().RecordCount(), 1);
    ASSERT_TRUE(o.DAL().Delete(par));
    EXPECT_TRUE(o.DAL().IsEmpty());
}

// A saved competence's sequence stays its own: the other competence of the operator keeps its
// value.
TEST_F(OpcaoTest, UpdatingOnePairLeavesTheOtherRowsAlone)
{
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, SEQUENCIAL) values ('005711', '202401', 1, 4)"));
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, SEQUENCIAL) values ('005711', '202402', 0, 9)"));
    TOpcao o{kPar};
    ASSERT_TRUE(o.DAL().Find(QStringLiteral("005711"), QStringLiteral("202401"), o.Model()));
    o.Model().SEQUENCIAL = 5;
    // Both rows belong to operator 005711. An update that filtered by the operator alone would
    // leave 5 and 5 instead of 5 and 9.
    ASSERT_TRUE(o.DAL().Update(o.Model()));
    EXPECT_EQ(Column(QStringLiteral("select SEQUENCIAL from Opcao order by ID_TRIMESTRE")), QVariantList({5, 9}));
}

// Saving for a pair that has no row, or setting a value for a working operator that has none,
// moves the settings row there instead of adding one: start-up then restores that pair.
TEST_F(OpcaoTest, NoPathAddsASecondRow)
{
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, TEMA) values ('005711', '202401', 1, 'Claro')"));
    // The cases run one after the other on the same database, and each moves the row that the
    // previous one left: from 005711/202401 to 300001/202401, then 300002/202402, then
    // 300003/202403. The pairs differ, so a call that changed nothing would leave the old pair and
    // fail.
    const struct { const char* name; std::function<void()> run; const char* pair; } cases[] = {
        {"SetUltimoArquivoRPX", [] { TOpcaoDAL(TParTrabalho{QStringLiteral("300001"), QStringLiteral("202401")})
                                         .SetUltimoArquivoRPX(QStringLiteral("/tmp/r.rpx")); },
         "300001/202401"},
        {"SetPermiteAlterarBaseANS", [] { TOpcaoDAL(TParTrabalho{QStringLiteral("300002"), QStringLiteral("202402")})
                                              .SetPermiteAlterarBaseANS(QStringLiteral("S")); },
         "300002/202402"},
        {"InsertOrUpdate", [] { TOpcao o{kPar};
                                // The ASSERT in this lambda leaves the lambda and not the test, so
                                // the checks after run() take place even when the save fails.
                                o.Model().ID_Operadora = QStringLiteral("300003");
                                o.Model().ID_Trimestre = QStringLiteral("202403");
                                o.Model().SEQUENCIAL = 3;
                                ASSERT_TRUE(o.DAL().InsertOrUpdate(o.Model())); },
         "300003/202403"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 1);
        // Loading the pair back into the variables tests what start-up would restore, beyond the
        // number of rows in the table.
        TOpcaoDAL::CarregarUltimaOperadoraTrimestre();
        EXPECT_EQ(Var("id_operadora") + QLatin1Char('/') + Var("id_trimestre"), QLatin1String(c.pair));
    }
}

TEST_F(OpcaoTest, OperatorFlagTableHasNoKey)
{
    TOperadoraOpcaoDAL dal{kPar};
    TOPERADORAOPCAOModel m;
    m.OPERADORAID = QStringLiteral("005711");
    m.VERIFICARBASEANS = QStringLiteral("S");
    ASSERT_TRUE(dal.Insert(m));
    EXPECT_TRUE(dal.GetVerificarBaseANS());
    // Update and Exists need a key to find their row and this entity has none, so they throw
    // instead of picking a row by chance. Insert and DeleteAll work without one.
    EXPECT_THROW(dal.Update(m), EKVException);
    EXPECT_THROW(dal.Exists(QStringLiteral("005711")), EKVException);
    ASSERT_TRUE(dal.DeleteAll());
    EXPECT_FALSE(dal.GetVerificarBaseANS());
}

// The options dialog writes only the columns its pages edit, into the working pair's row.
TEST_F(OpcaoTest, WritingChosenColumnsLeavesEverythingElseAsStored)
{
    // The two rows share the operator and differ in the other values, so a write that reaches the
    // wrong row or column shows in the comparison below.
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, SEQUENCIAL, TEMA, PASTA_XML) "
                        "values ('005711', '202401', 1, 4, 'Coffee', '/a/')"));
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID, SEQUENCIAL, TEMA) "
                        "values ('005711', '202402', 0, 9, 'Seven')"));
    TOpcaoModel m;
    m.ID_Operadora = QStringLiteral("005711");
    m.ID_Trimestre = QStringLiteral("202401");
    // The sequence and the folder are changed in the model but not named in the list of columns,
    // so the stored 4 and "/a/" have to stay. The list is matched without regard to case: "tema"
    // reaches the column.
    m.SEQUENCIAL = 77;
    m.PASTA_XML = QStringLiteral("/b/");
    m.Tema = QStringLiteral("Office2010Black");
    m.SMTPSenha = QStringLiteral("segredo");
    TOpcaoDAL(kPar).GravarColunas(m, {QStringLiteral("tema"), QStringLiteral("SMTPSENHA")});
    EXPECT_EQ(Rows(QStringLiteral("select ID_TRIMESTRE, SEQUENCIAL, TEMA, PASTA_XML from Opcao order by ID_TRIMESTRE")),
              QStringList({QStringLiteral("202401|4|Office2010Black|/a/"), QStringLiteral("202402|9|Seven|<null>")}));
    const QString guardada = Scalar(QStringLiteral("select SMTPSENHA from Opcao where ID_TRIMESTRE = '202401'")).toString();
    // The model held the password in clear text. GravarColunas protects it on its own, so the
    // caller does not have to do it first.
    EXPECT_NE(guardada, QStringLiteral("segredo"));
    EXPECT_EQ(TOpcaoDAL::LerSenha(guardada), QStringLiteral("segredo"));
    // One name is part of the key and the other is no column at all. Both have to be refused
    // before anything is written: PASTA_XML comes first in the list and would read "/b/" if the
    // good names had been saved on the way.
    for (const char* coluna : {"ID_TRIMESTRE", "NAO_EXISTE"}) {
        SCOPED_TRACE(coluna);
        EXPECT_THROW(TOpcaoDAL(kPar).GravarColunas(m, {QStringLiteral("PASTA_XML"), QString::fromLatin1(coluna)}), EKVException);
        EXPECT_EQ(Scalar(QStringLiteral("select PASTA_XML from Opcao where ID_TRIMESTRE = '202401'")).toString(),
                  QStringLiteral("/a/"));
    }
}

// A settings DAL given its pair reads and writes that pair's row whatever the selection holds;
// one made from the selection works on the pair the selection held then.
TEST_F(OpcaoTest, ADalGivenAPairKeepsToItWhateverTheSelection)
{
    TOpcaoDAL::GravarUltimaOperadoraTrimestre(QStringLiteral("005711"), QStringLiteral("202401"));
    // There is one row at this point, the one saved for the pair just above, so the update needs
    // no condition.
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 4, IN55TIPOALERTA = 'A'"));
    // This DAL is made before the selection changes and the next one after it. The first keeps
    // reading 4 from its own row, while the second, whose pair has no row, falls back to 0.
    TOpcaoDAL dado(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")});
    SetWorking(QStringLiteral("300001"), QStringLiteral("202402"));
    TOpcaoDAL selecao(TParTrabalho::DaSelecao());
    EXPECT_EQ(dado.GetSequencial(), 4);
    EXPECT_EQ(dado.GetIN55TipoAlerta(), QStringLiteral("A"));
    EXPECT_EQ(selecao.GetSequencial(), 0);
    EXPECT_EQ(selecao.Par(), (TParTrabalho{QStringLiteral("300001"), QStringLiteral("202402")}));
    // The write happens while the selection is on 300001/202402. The given pair has a row, so that
    // row is updated in place and not moved to the selected pair.
    TOpcaoDAL(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")}).UpdateSequencial(9);
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL from Opcao")),
              QStringList{QStringLiteral("005711|202401|9")});
    SetWorking(QStringLiteral("005711"), QStringLiteral("202401"));
    // A DAL keeps the pair it was made with, so following the new selection takes a new DAL from
    // DaSelecao. It finds the 9 written above.
    EXPECT_EQ(TOpcaoDAL(TParTrabalho::DaSelecao()).GetSequencial(), 9);
}
