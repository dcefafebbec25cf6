/*
 * Drives TGeracaoXML::Executar from a request to its outcome, with movements in the test database
 * and a temporary folder for the files. The fixture supplies a request that is valid as it stands,
 * a rule that decides what the validation finds, and an executor that runs the stages in place and
 * records them. The tests then compare the outcome with the files listed, the number stored in
 * Opcao and the next number offered. One generation object serves all runs of a test, so its hooks
 * must be set before the Executar they are meant for. The last two tests look at the count per
 * kind and the choice of schema.
 */
#include "GeracaoXML.h"

#include "DOVRIN.Lib.h"

#include "GerarXML.h"
#include "KV.Windows.Application.h"
#include "MotorRoteiroTestSupport.h"
#include "ResumoMovimento.h"
#include "SIBDatabaseTest.h"
#include "SIBTestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sibtest;

namespace {


// Runs each process straight, as the window's runner does, and remembers the stages; with
// cancelarTarde, the user confirms a cancel once the validation has stored its work.
struct TExecutorDireto
{
    QList<TEtapaGeracaoXML> etapas;
    bool cancelarTarde = false;
    // The lambda holds a pointer to this object, so the executor must not outlive it. What
    // executar returns is dropped: the answer given back is false just after the validation with
    // cancelarTarde set, and true otherwise.
    TGeracaoXML::TExecutor executor()
    {
        return [this](TSubject&, TEtapaGeracaoXML etapa, const std::function<bool()>& executar) {
            etapas << etapa;
            // The stage runs before the cancel is reported, so its work is already stored when the
            // caller learns of it.
            executar();
            return !(cancelarTarde && etapa == TEtapaGeracaoXML::egValidacao);
        };
    }
};

class GeracaoXMLTest : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // With two movements per file, five movements give files of 2, 2 and 1, so small sets are
        // enough to test splitting. A test that replaces this hook loses both settings and must
        // make them again.
        geracao.PrepararGerador = [](TGerarXML& g) {
            g.qtdMaximaPorArquivo = 2;
            g.SetRelogio(relogioFixo());
        };
    }
    void reativacoes(int n)
    {
        // The CCO is the index padded with zeros to twelve digits, so movement 3 gets 000000000003
        // and no two share one.
        for (int i = 1; i <= n; ++i)
            InsertMovimento(i, QStringLiteral("5"), {{"CCO", QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))},
                                                     {"DATA_REATIVACAO", QDate(2026, 3, 9)}});
    }
    // QuantidadeMarcada is a fixed 5, not a count of the rows inserted; tests with one or three
    // movements use it too. Tests of refusals start from this request and spoil one field.
    TPedidoGeracaoXML pedido(int sequencial)
    {
        TPedidoGeracaoXML p{.Par = {kOperadora, kTrimestre}};
        p.Pasta = pasta.path();
        p.Tipos = {tmgReativacao};
        p.QuantidadeMarcada = 5;
        p.Sequencial = sequencial;
        return p;
    }
    void motor(TMotorRoteiro::Regra regra)
    {
        // The rule is captured by value, so a lambda made inside a loop turn can be passed in and
        // dropped. Each call of the factory builds a new engine from it.
        geracao.FabricaMotor = [regra] { return std::make_unique<TMotorRoteiro>(regra); };
    }
    QStringList sequencias() const
    {
        // The order of Arquivos() is kept, so comparing this list checks the order of the files as
        // well as their numbers.
        QStringList s;
        for (const QString& f : geracao.Arquivos())
            s << sequencialDo(f);
        return s;
    }

    QTemporaryDir pasta;
    TGeracaoXML geracao;
    TExecutorDireto direto;
};

} // namespace

// A cancel the validation saw too late (its critiques stored): the road stops before the files,
// and no number is taken.
TEST_F(GeracaoXMLTest, ACancelTheValidationCouldNotHonourStopsTheRoadBeforeTheFiles)
{
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 10"));
    reativacoes(3);
    motor([](const TMovimentoModel& m, TKVAlertList& l) {
        // One movement of three gets a warning, hence the single MovimentoErro row expected below:
        // the critique outlives the cancel.
        if (m.MovimentoID == 2)
            alerta(l, TAlertType::atWarning, QStringLiteral("7777"), m.NOME);
    });
    direto.cancelarTarde = true;
    EXPECT_EQ(geracao.Executar(pedido(11), direto.executor()), TDesfechoGeracaoXML::dgCancelado);
    EXPECT_EQ(direto.etapas, QList<TEtapaGeracaoXML>{TEtapaGeracaoXML::egValidacao});
    EXPECT_TRUE(geracao.Arquivos().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    // The request asked for 11, yet 10 stays stored: asking for a number does not use it up.
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt(), 10);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt(), 1);
}

TEST_F(GeracaoXMLTest, SplitRunsTakeConsecutiveNumbersAndTheNextRunGoesOn)
{
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 10"));
    reativacoes(5);
    motor([](const TMovimentoModel&, TKVAlertList&) {});
    // Opcao holds 10, so the request starts at 11. Five movements at two per file take 11, 12 and
    // 13; 13 is then stored and 14 is offered next.
    ASSERT_EQ(geracao.Executar(pedido(TGeracaoXML::ProximoSequencialArmazenado({kOperadora, kTrimestre})), direto.executor()),
              TDesfechoGeracaoXML::dgGerado);
    EXPECT_EQ(sequencias(), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt(), 13);
    EXPECT_EQ(geracao.ProximoSequencial(), 14);
    EXPECT_EQ(direto.etapas, (QList<TEtapaGeracaoXML>{TEtapaGeracaoXML::egValidacao, TEtapaGeracaoXML::egGeracao}));

    // The second run uses the same object, and its list holds 14 to 16 without 11 to 13, so the
    // files of an earlier run must not linger in Arquivos().
    ASSERT_EQ(geracao.Executar(pedido(geracao.ProximoSequencial()), direto.executor()), TDesfechoGeracaoXML::dgGerado);
    EXPECT_EQ(sequencias(), (QStringList{"14", "15", "16"}));
    // The folder and the schema choice are stored in the pair's row, which stays the only one.
    EXPECT_EQ(Rows(QStringLiteral("select SEQUENCIAL, PASTA_XML, VALIDAXMLGERACAO from Opcao")),
              QStringList{QStringLiteral("16|%1|N").arg(pasta.path())});
}

TEST_F(GeracaoXMLTest, ATypedNumberIsTheFirstFilesAndALowerOneIsNotRaisedAgain)
{
    reativacoes(1);
    motor([](const TMovimentoModel&, TKVAlertList&) {});
    // The order matters: 7 comes after 50 so that it lies below the number already stored. The
    // next number is then 8, not 51.
    for (int typed : {50, 7}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(geracao.Executar(pedido(typed), direto.executor()), TDesfechoGeracaoXML::dgGerado);
        EXPECT_EQ(sequencias(), QStringList{QString::number(typed)});
        EXPECT_EQ(geracao.ProximoSequencial(), typed + 1);
    }
}

TEST_F(GeracaoXMLTest, AnErrorCritiqueBlocksAndWarningsDoNot)
{
    reativacoes(2);
    struct Caso { TAlertType tipo; TDesfechoGeracaoXML desfecho; };
    // The warning comes first and leaves a file in the list, so the blocked run after it also
    // shows that the list is emptied. With the error last, its critique is still there for
    // ExistemErros at the end.
    for (const Caso& c : {Caso{TAlertType::atWarning, TDesfechoGeracaoXML::dgGerado},
                          Caso{TAlertType::atError, TDesfechoGeracaoXML::dgBloqueado}}) {
        SCOPED_TRACE(int(c.tipo));
        // A code the catalogue lacks blocks all the same.
        motor([c](const TMovimentoModel& m, TKVAlertList& l) {
            if (m.MovimentoID == 2)
                alerta(l, c.tipo, QStringLiteral("9999"), m.NOME);
        });
        // Read again in each turn, because the run with the warning moves the stored number on.
        const int antes = Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt();
        EXPECT_EQ(geracao.Executar(pedido(antes + 1), direto.executor()), c.desfecho);
        EXPECT_EQ(geracao.Arquivos().isEmpty(), c.desfecho == TDesfechoGeracaoXML::dgBloqueado);
    }
    EXPECT_TRUE(TGeracaoXML::ExistemErros());
}

TEST_F(GeracaoXMLTest, RequestsThatWouldWriteAWrongFileAreRefused)
{
    struct Caso { const char* nome; std::function<void(TPedidoGeracaoXML&)> muda; QString texto; };
    // The texts are compared whole, so a message changed in the program has to be changed here
    // too. A folder of two blanks counts as no folder.
    const Caso casos[] = {
        {"sem pasta", [](TPedidoGeracaoXML& p) { p.Pasta = QStringLiteral("  "); },
         QStringLiteral("Infome a pasta onde o arquivo deve ser gerado.")},
        {"pasta inexistente", [this](TPedidoGeracaoXML& p) { p.Pasta = pasta.filePath(QStringLiteral("nao")); },
         QStringLiteral("A pasta ") + pasta.filePath(QStringLiteral("nao")) + QStringLiteral("não existe.")},
        {"nenhum tipo", [](TPedidoGeracaoXML& p) { p.Tipos.clear(); }, QStringLiteral("Deve ser marcado ao menos uma opção")},
        {"tipos sem movimento", [](TPedidoGeracaoXML& p) { p.QuantidadeMarcada = 0; },
         QStringLiteral("Os movimentos selecionados não possuem movimentos para gerar arquivo XML")},
        {"sequencial zero", [](TPedidoGeracaoXML& p) { p.Sequencial = 0; }, QStringLiteral("Sequencial deve ser maior que zero")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new valid request for each case leaves one spoiled field, so the refusal can be tied
        // to it.
        TPedidoGeracaoXML p = pedido(3);
        c.muda(p);
        ASSERT_EQ(geracao.Executar(p, direto.executor()), TDesfechoGeracaoXML::dgRecusado);
        EXPECT_EQ(geracao.Recusa()->Texto, c.texto);
    }
    // Every refused request but the last carried number 3, and still 1 is offered: a refusal
    // stores no number and starts no stage.
    EXPECT_EQ(geracao.ProximoSequencial(), 1);
    EXPECT_TRUE(direto.etapas.isEmpty());
    // Declared without movement, no kind is needed: the file says there is nothing to send.
    Exec(QStringLiteral("update Operadora set INEXISTENCIA_BENEFICIARIO = 'S'"));
    // The empty list of kinds and the zero count refused above pass here, with SemMovimento set
    // and the operator marked 'S'.
    TPedidoGeracaoXML p = pedido(3);
    p.Tipos.clear();
    p.QuantidadeMarcada = 0;
    p.SemMovimento = true;
    p.EnviarSemValidar = true;
    ASSERT_EQ(geracao.Executar(p, direto.executor()), TDesfechoGeracaoXML::dgGerado);
    EXPECT_TRUE(lerArquivo(geracao.Arquivos().value(0)).contains("<naoEnvioBeneficiarios>"));
}

TEST_F(GeracaoXMLTest, AWriteFailureKeepsTheNumbersOfTheFilesAlreadySaved)
{
    // The second file cannot be named: the disk fails halfway through the run.
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 10"));
    reativacoes(3);
    motor([](const TMovimentoModel&, TKVAlertList&) {});
    const QString destino = pasta.path();
    geracao.PrepararGerador = [destino](TGerarXML& g) {
        g.qtdMaximaPorArquivo = 2;
        // The clock doubles as the point of failure: it answers while the folder is empty and
        // throws once the first file is there. Movements 1 and 2 go out as number 11, and the file
        // for movement 3 fails.
        g.SetRelogio([destino]() -> QDateTime {
            if (!QDir(destino).entryList(QDir::Files).isEmpty())
                throw std::runtime_error("disco cheio");
            return QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9));
        });
    };
    ASSERT_EQ(geracao.Executar(pedido(11), direto.executor()), TDesfechoGeracaoXML::dgFalhou);
    EXPECT_TRUE(geracao.MensagemFalha().startsWith(QStringLiteral("disco cheio"))) << geracao.MensagemFalha().toStdString();
    ASSERT_EQ(geracao.Arquivos().size(), 1);
    // The message carries the saved file's name besides the error, so the user can tell what was
    // written before the failure.
    EXPECT_TRUE(geracao.MensagemFalha().contains(geracao.Arquivos().first()));
    EXPECT_EQ(sequencias(), QStringList{QStringLiteral("11")});
    EXPECT_EQ(geracao.ProximoSequencial(), 12);
    // The object and the database must agree on 12; otherwise a new run would use 11 twice or skip
    // a number.
    EXPECT_EQ(TGeracaoXML::ProximoSequencialArmazenado({kOperadora, kTrimestre}), 12);
}

TEST_F(GeracaoXMLTest, KindsAreToldByTheirCodeAndCountedInOneRead)
{
    Exec(QStringLiteral("update tb_tipo_movimento set descricao = 'Inclusao' where id_tipo_movimento = 1"));
    InsertMovimento(1, QStringLiteral("1"));
    InsertMovimento(2, QStringLiteral("1"));
    InsertMovimento(3, QStringLiteral("4"));
    QStringList linhas;
    TResumoMovimento(TParTrabalho{kOperadora, kTrimestre}).GetListaMovimento(linhas);
    // Just two kinds have movements, yet there are five lines: a kind without any keeps its line.
    // The index is the code less one, so linhas[3] is code 4.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], QStringLiteral("1;Inclusao;2"));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("4;"))) << linhas[3].toStdString();
    EXPECT_TRUE(linhas[3].endsWith(QStringLiteral(";1")));
    // The repeated 1 counts once, the unknown 9 is dropped, and the result follows the order of
    // the kinds, not of the input.
    EXPECT_EQ(TResumoMovimento::Tipos({5, 1, 9, 1}), (TArrayOfMovimento{tmgInclusao, tmgReativacao}));
}

TEST_F(GeracaoXMLTest, TheSchemaIsTheLocalFileOfTheOptionsElseTheRegulatorsAddress)
{
    const QString ans = TDOVRINLib::GetURL(306);
    EXPECT_TRUE(ans.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(TGeracaoXML::ArquivoEsquema(), ans);
    const QString local = pasta.filePath(QStringLiteral("sib.xsd"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty: being there is enough for it to be chosen, as its content is not
    // looked at.
    f.close();
    struct Caso
    {
        QString xsd;
        QString esquema;
    };
    // A plain path and a file URL both give the local path. A file that is gone, a web address and
    // blanks fall back to the address.
    const Caso casos[] = {
        {local, local},
        {QUrl::fromLocalFile(local).toString(), local},
        {pasta.filePath(QStringLiteral("sumido.xsd")), ans},
        {QStringLiteral("http://example.invalid/sib.xsd"), ans},
        {QStringLiteral("   "), ans},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xsd.toStdString());
        KVApp->SetVar(QStringLiteral("XSD"), c.xsd);
        EXPECT_EQ(TGeracaoXML::ArquivoEsquema(), c.esquema);
    }
    // The variable lives in the application object, which outlasts this test, so it is emptied for
    // the tests that follow.
    KVApp->SetVar(QStringLiteral("XSD"), QString());
}
