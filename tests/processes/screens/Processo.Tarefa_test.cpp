// The long processes run through KVExecutarProcesso as jobs on attachments of their own: their
// progress reaches the window's thread, a cancel in any phase leaves the database as it was, and
// the window's thread goes on processing its events meanwhile.
#include "Beneficiario.Exclusao.h"
#include "BeneficiarioValidaCampoDivergente.h"
#include "BeneficiarioValidaSituacaoDivergente.h"
#include "Exporta.Comum.h"
#include "ExportaBeneficiario.h"
#include "ExportaCCORPX.h"
#include "ExportaPlano.h"
#include "GerarXML.h"
#include "ImportaArquivoRPX.h"
#include "ImportaBeneficiario.h"
#include "RetornoANS.h"
#include "ValidaMovimento.h"
#include "ValidarBeneficiario.h"
#include "../ImportaTestDatabase.h"
#include "KV.Data.Batch.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// The process's progress as its own thread saw it, with the window thread's timer ticks then.
struct TMarca
{
    int Max = 0;
    int Position = 0;
    QString Fase;
    int Ticks = 0;
};

// A second observer of the process, on the job's thread.
class TRegistroProgresso : public IObserver
{
public:
    void Update(TSubject* s) override
    {
        const TSubjectInfo& i = s->SubjectInfo();
        const std::lock_guard<std::mutex> trava(Mutex);
        Marcas.push_back({i.Max, i.Position, i.Fase, Ticks ? Ticks->load() : 0});
        ForaDaJanela = ForaDaJanela && QThread::currentThread() != qApp->thread();
        NoAnexo = NoAnexo && TKVDBConnection::ConexaoDaTarefa() != nullptr;
        if (AoNotificar)
            AoNotificar(i);
    }
    bool UserCanceled() const override { return false; }
    void UpdateFase(TSubject* s) override { Update(s); }

    std::mutex Mutex;
    std::vector<TMarca> Marcas;
    bool ForaDaJanela = true;
    bool NoAnexo = true;
    const std::atomic_int* Ticks = nullptr;
    std::function<void(const TSubjectInfo&)> AoNotificar;
};

// The user's "Cancelar" on the progress window, confirmed; done on the window's thread.
void CancelarNaJanela()
{
    QMetaObject::invokeMethod(qApp, [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* janela = qobject_cast<TKVFrmProgress*>(w); janela && janela->isVisible() && janela->btnCancel()->isEnabled())
                janela->btnCancel()->click();
    }, Qt::BlockingQueuedConnection);
}

// Each pass of the bar goes up only and ends full; the phases of unknown length show Max 0.
void EsperarMonotonico(const std::vector<TMarca>& marcas)
{
    ASSERT_FALSE(marcas.empty());
    for (size_t i = 1; i < marcas.size(); ++i) {
        const TMarca& a = marcas[i - 1];
        const TMarca& b = marcas[i];
        if (a.Max == b.Max && a.Fase == b.Fase) {
            EXPECT_GE(b.Position, a.Position) << "notification " << i;
        }
    }
    EXPECT_EQ(marcas.back().Position, marcas.back().Max);
    EXPECT_GT(marcas.back().Max, 0);
}

// The steps the run named, in order, each once however often it was told (a counted step's
// count taken off: "Removendo as críticas anteriores: 20.000").
QStringList Fases(const std::vector<TMarca>& marcas)
{
    // A step's count, and what the watch of a step waiting inside the engine (or for the disk)
    // tells: the megabytes written or read, the seconds its call has waited.
    static const QRegularExpression contagem(QStringLiteral(
        "(: [0-9.]+)?(: [0-9]+,[0-9] MB (gravados|lidos))?( \\(aguardando o (banco de dados|disco) há [0-9]+ s\\))?$"));
    QStringList fases;
    for (const TMarca& m : marcas) {
        const QString fase = QString(m.Fase).remove(contagem);
        if (!fase.isEmpty() && (fases.isEmpty() || fases.last() != fase))
            fases << fase;
    }
    return fases;
}

class ProcessoTarefaTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
        Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 1}, {"ERROID", "9803"}});
    }
    QString ArquivoBeneficiarios(int linhas)
    {
        QByteArray bytes;
        bytes.reserve(qsizetype(linhas) * 200);
        for (int i = 0; i < linhas; ++i)
            bytes += (LinhaBeneficiarioCSV(QStringLiteral("C%1").arg(i), QStringLiteral("NOME %1").arg(i)) + QStringLiteral("\r\n")).toUtf8();
        return EscreverArquivo(dir.path(), QStringLiteral("ben.csv"), bytes);
    }
    QStringList Registro()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ? order by BENEFICIARIOID"),
                                        {kOperadora}))
            r << v.toString();
        return r;
    }
    int Criticas() { return Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(); }
};

} // namespace

// Each process the windows run, as the job: off the window's thread, on its own attachment, its
// progress going up to its end, its work stored.
TEST_F(ProcessoTarefaTest, EachProcessRunsAsAJobToItsEnd)
{
    kvtest::TMessageRecorder caixas;
    struct TCaso
    {
        const char* nome;
        std::function<TKVExecucao(TRegistroProgresso&)> rodar;
        std::function<void()> conferir;
        bool grava = true;   // it commits a transaction of its own
    };
    const std::vector<TCaso> casos = {
        {"BeneficiaryImport",
         [&](TRegistroProgresso& r) {
             TImportaBeneficiario p(kPar, Regras());
             p.AddObserver(&r);
             const QString arquivo = ArquivoBeneficiarios(500);
             TKVOpcoesExecucao o;
             o.BytesAGravar = QFileInfo(arquivo).size();
             return KVExecutarProcesso(p, o, [&p, arquivo] { return p.Execute(arquivo); });
         },
         [&] {
             EXPECT_EQ(Registro().size(), 500);
             EXPECT_EQ(Criticas(), 0);
         }},
        {"BeneficiaryExport",
         [&](TRegistroProgresso& r) {
             TExportaBeneficiario p(kPar);
             p.AddObserver(&r);
             const QString arquivo = dir.filePath(QStringLiteral("exportados.csv"));
             return KVExecutarProcesso(p, {}, [&p, arquivo] { return p.Execute(arquivo); });
         },
         [&] { EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("exportados.csv")))); }, false},
        {"RegisterDelete",
         [&](TRegistroProgresso& r) {
             TExclusaoBeneficiario p(obOPS);
             p.AddObserver(&r);
             return KVExecutarProcesso(p, {}, [&p] { return p.Executar(kOperadora); });
         },
         [&] {
             EXPECT_TRUE(Registro().isEmpty());
             EXPECT_EQ(Criticas(), 0);
         }},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRegistroProgresso registro;
        const TKVExecucao r = c.rodar(registro);
        EXPECT_TRUE(r.Ok()) << r.Mensagem.toStdString();
        EXPECT_TRUE(registro.ForaDaJanela);
        EXPECT_TRUE(registro.NoAnexo);
        EsperarMonotonico(registro.Marcas);
        // The commit is a step of its own, named.
        EXPECT_EQ(std::any_of(registro.Marcas.cbegin(), registro.Marcas.cend(),
                              [](const TMarca& m) {
                                  return m.Fase.startsWith(QStringLiteral("Gravando as alterações no banco de dados"));
                              }),
                  c.grava);
        c.conferir();
    }
    EXPECT_TRUE(caixas.requests.isEmpty());
}

// The validations, the comparisons, the SIB files, the exports, the return's import and its delete as jobs:
// each names its steps in order, each pass of its bar goes up only, and the run ends with its
// bar full and no step named.
TEST_F(ProcessoTarefaTest, EachProcessNamesItsPhasesAndEndsWithItsBarFull)
{
    kvtest::TMessageRecorder caixas;
    for (int i = 1; i <= 3; ++i) {
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", i == 2 ? QStringLiteral("COM ERRO") : QStringLiteral("MOV %1").arg(i)}});
        const QString cco = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 10 + i}, {"ID_OPERADORA", kOperadora},
                                                 {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(i)}, {"CCO", cco},
                                                 {"SITUACAO", "1"}, {"NOME", QStringLiteral("NOME %1").arg(i)}});
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 10 + i}, {"ID_OPERADORA", kOperadora},
                                                     {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(i)}, {"CCO", cco},
                                                     {"SITUACAO", i == 3 ? "3" : "1"}, {"NOME", QStringLiteral("NOME %1").arg(i)}});
    }
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "P1"}});
    Exec(QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values (?, ?, 'P0')"),
         {kOperadora, kTrimestre});
    Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO) "
                        "values (?, ?, 'P0', 'B1', '000000000001')"),
         {kOperadora, kTrimestre});
    const QString gravar = QStringLiteral("Gravando as alterações no banco de dados");
    const QString criticas = QStringLiteral("Removendo as críticas anteriores");
    struct TCaso
    {
        const char* nome;
        std::function<TKVExecucao(TRegistroProgresso&)> rodar;
        QStringList fases;
    };
    const auto rodar = [](TSubject& p, TRegistroProgresso& r, const std::function<bool()>& executar) {
        p.AddObserver(&r);
        return KVExecutarProcesso(p, {}, executar);
    };
    const std::vector<TCaso> casos = {
        {"MovementValidation",
         [&](TRegistroProgresso& r) {
             TValidaMovimento p(kPar, Regras());
             p.Inclusao = true;
             return rodar(p, r, [&p] { return p.Validar(); });
         },
         {criticas, QStringLiteral("Desmarcando os movimentos"), QStringLiteral("Contando os movimentos"),
          QStringLiteral("Procurando os caracteres não aceitos"), QStringLiteral("Validando os movimentos"), gravar}},
        {"BeneficiaryValidation",
         [&](TRegistroProgresso& r) {
             TValidarBeneficiario p(kPar, obOPS, Regras());
             return rodar(p, r, [&p] { return p.ValidarTodos(); });
         },
         {QStringLiteral("Contando os beneficiários"), criticas, QStringLiteral("Validando os beneficiários"), gravar}},
        {"ConferenceFileValidation",
         [&](TRegistroProgresso& r) {
             TValidarBeneficiario p(kPar, obANS, Regras());
             return rodar(p, r, [&p] { return p.ValidarTodos(); });
         },
         {QStringLiteral("Contando os beneficiários"), criticas, QStringLiteral("Validando os beneficiários"), gravar}},
        {"FieldDivergence",
         [&](TRegistroProgresso& r) {
             TBeneficiarioValidaCampoDivergente p(kPar);
             p.OrigemBeneficiario = obOPS;
             return rodar(p, r, [&p] { return p.Executar(); });
         },
         {QStringLiteral("Contando os beneficiários"), criticas, QStringLiteral("Desmarcando os beneficiários"),
          QStringLiteral("Comparando os beneficiários"), gravar}},
        {"SituationDivergence",
         [&](TRegistroProgresso& r) {
             TBeneficiarioValidaSituacaoDivergente p(kPar, obANS);
             return rodar(p, r, [&p] { return p.Validar(); });
         },
         {criticas, QStringLiteral("Desmarcando os beneficiários"), QStringLiteral("Contando os beneficiários"),
          QStringLiteral("Comparando os beneficiários"), gravar}},
        {"SIBFiles",
         [&](TRegistroProgresso& r) {
             TGerarXML p;
             p.MovimentoGerar = {tmgInclusao};
             p.qtdMaximaPorArquivo = 2;
             p.SetVersaoAplicativo(QStringLiteral("1.0"));
             const QString pasta = dir.path();
             return rodar(p, r, [&p, pasta] { return p.Executar(pasta, kPar); });
         },
         {QStringLiteral("Selecionando os movimentos"), QStringLiteral("Gerando os arquivos")}},
        {"PlanExport",
         [&](TRegistroProgresso& r) {
             TExportaPlano p(kPar);
             const QString arquivo = dir.filePath(QStringLiteral("planos.csv"));
             return rodar(p, r, [&p, arquivo] { return p.Executar(arquivo); });
         },
         {QStringLiteral("Selecionando os planos"), QStringLiteral("Gravando o arquivo"), KVExportacao::FaseConcluir()}},
        {"CCOExport",
         [&](TRegistroProgresso& r) {
             TExportaCCORPX p(kPar);
             const QString arquivo = dir.filePath(QStringLiteral("cco.txt"));
             return rodar(p, r, [&p, arquivo] { return p.Execute(arquivo); });
         },
         {QStringLiteral("Selecionando os códigos CCO"), QStringLiteral("Gravando o arquivo"),
          KVExportacao::FaseConcluir()}},
        {"ReturnImport",
         [&](TRegistroProgresso& r) {
             TImportaArquivoRPX p(kPar);
             const QString arquivo = QStringLiteral(KV_TEST_DATA_DIR "/Retorno3Rejeitados2Incluidos.rpx");
             return rodar(p, r, [&p, arquivo] { return p.Executar(arquivo); });
         },
         {QStringLiteral("Lendo o arquivo"), QStringLiteral("Lendo os beneficiários da ANS"), QStringLiteral("Lendo o arquivo"),
          gravar}},
        {"ReturnDelete",
         [&](TRegistroProgresso& r) {
             TExcluiProtocoloRPX p(kPar);
             return rodar(p, r, [&p] { return p.Executar(QStringLiteral("P0")); });
         },
         {QStringLiteral("Contando os registros do protocolo"), QStringLiteral("Excluindo os registros do protocolo"), gravar}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRegistroProgresso registro;
        const TKVExecucao r = c.rodar(registro);
        EXPECT_TRUE(r.Ok()) << r.Mensagem.toStdString();
        EXPECT_TRUE(registro.ForaDaJanela);
        EXPECT_TRUE(registro.NoAnexo);
        EsperarMonotonico(registro.Marcas);
        EXPECT_EQ(Fases(registro.Marcas), c.fases);
        ASSERT_FALSE(registro.Marcas.empty());
        EXPECT_TRUE(registro.Marcas.back().Fase.isEmpty());
    }
    EXPECT_TRUE(caixas.requests.isEmpty());
}

// A cancel confirmed once the import has committed (while the index statistics are renewed): the
// run ends Ok with the new register stored, and the one box after the question says the work
// was done all the same (never that it was cancelled).
TEST_F(ProcessoTarefaTest, ACancelAfterTheCommitEndsOkAndSaysTheWorkWasDone)
{
    kvtest::TMessageRecorder caixas(KVMB::IDYES);
    const QString arquivo = ArquivoBeneficiarios(300);
    TImportaBeneficiario p(kPar, Regras());
    TRegistroProgresso registro;
    bool pedido = false;
    registro.AoNotificar = [&](const TSubjectInfo& i) {
        if (!pedido && i.Fase == QStringLiteral("Atualizando os índices")) {
            pedido = true;
            CancelarNaJanela();
        }
    };
    p.AddObserver(&registro);
    const TKVExecucao r = KVExecutarProcesso(p, {}, [&p, arquivo] { return p.Execute(arquivo); });
    ASSERT_TRUE(pedido);
    EXPECT_TRUE(r.Ok()) << r.Mensagem.toStdString();
    EXPECT_TRUE(r.CancelamentoNaoAtendido);
    EXPECT_EQ(Registro().size(), 300);
    EXPECT_EQ(Criticas(), 0);
    QStringList textos;
    for (const TKVMessageRequest& m : caixas.requests)
        textos << m.text;
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja cancelar o processo ?"), KVMensagemCancelamentoNaoAtendido()}));
    ASSERT_EQ(caixas.requests.size(), 2);
    EXPECT_EQ(caixas.requests.last().caption, KVLegendaCancelamentoNaoAtendido());
}

// A cancel while the file is read and stored, and one while the engine runs a statement of the
// run: the register and its critiques stay as they were, and the run says it was cancelled.
TEST_F(ProcessoTarefaTest, ACancelInAPhaseLeavesTheDatabaseAsItWas)
{
    kvtest::TMessageRecorder caixas(KVMB::IDYES);
    const QString arquivo = ArquivoBeneficiarios(3000);
    {
        SCOPED_TRACE("reading and storing");
        TImportaBeneficiario p(kPar, Regras());
        TRegistroProgresso registro;
        bool pedido = false;
        registro.AoNotificar = [&](const TSubjectInfo& i) {
            if (!pedido && i.Position > 0 && i.Position < i.Max) {
                pedido = true;
                CancelarNaJanela();
            }
        };
        p.AddObserver(&registro);
        const TKVExecucao r = KVExecutarProcesso(p, {}, [&p, arquivo] { return p.Execute(arquivo); });
        EXPECT_TRUE(pedido);
        EXPECT_TRUE(r.Cancelado());
        EXPECT_EQ(Registro(), QStringList{QStringLiteral("ANTIGO")});
        EXPECT_EQ(Criticas(), 1);
    }
    {
        SCOPED_TRACE("a statement of the engine");
        // A process that changes the register and then runs a statement that would take minutes:
        // the engine's cancel stops it and the change is rolled back.
        class TLonga : public TSubject
        {
        public:
            bool Executar()
            {
                IniciarExecucao();
                TKVTransaction t(nullptr, TKVTransaction::TKind::Sql);
                auto q = KVData::CreateQuery();
                q->SQL() << QStringLiteral("delete from BeneficiarioErro");
                q->ExecSQL();
                FSubjectInfo.Max = 1;
                NotifyObservers();
                auto longa = KVData::CreateQuery();
                longa->SQL() << QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d");
                longa->Open();
                t.Commit();
                return Concluir();
            }
        } p;
        TRegistroProgresso registro;
        registro.AoNotificar = [](const TSubjectInfo&) { CancelarNaJanela(); };
        p.AddObserver(&registro);
        const TKVExecucao r = KVExecutarProcesso(p, {}, [&p] { return p.Executar(); });
        EXPECT_TRUE(r.Cancelado());
        EXPECT_FALSE(r.Excecao);
        EXPECT_EQ(Criticas(), 1);
    }
    // For each run the question, then the word that it was cancelled; no error box.
    QStringList textos;
    for (const TKVMessageRequest& m : caixas.requests)
        textos << m.text;
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja cancelar o processo ?"), TSubject::MensagemCancelado(),
                                   QStringLiteral("Deseja cancelar o processo ?"), TSubject::MensagemCancelado()}));
}

// The window's thread goes on with its events through an import of 200,000 lines: between two
// notifications of the run some thousand lines apart its timer has ticked.
TEST_F(ProcessoTarefaTest, TheWindowThreadKeepsProcessingEventsDuringALargeImport)
{
    kvtest::TMessageRecorder caixas;
    const QString arquivo = ArquivoBeneficiarios(200000);
    std::atomic_int ticks{0};
    QTimer relogio;
    relogio.setInterval(0);
    QObject::connect(&relogio, &QTimer::timeout, [&ticks] { ++ticks; });
    relogio.start();
    TImportaBeneficiario p(kPar);
    p.FImportarComErro = true;
    TRegistroProgresso registro;
    registro.Ticks = &ticks;
    p.AddObserver(&registro);
    TKVOpcoesExecucao o;
    o.BytesAGravar = QFileInfo(arquivo).size();
    const TKVExecucao r = KVExecutarProcesso(p, o, [&p, arquivo] { return p.Execute(arquivo); });
    relogio.stop();
    ASSERT_TRUE(r.Ok()) << r.Mensagem.toStdString();
    EXPECT_EQ(p.QtdImportados(), 200000);
    const std::vector<TMarca>& m = registro.Marcas;
    ASSERT_GT(m.size(), 100u);
    // 20 notifications of 300 lines: the window's thread had its turn in each such stretch.
    constexpr size_t kPasso = 20;
    int paradas = 0;
    for (size_t i = kPasso; i < m.size(); i += kPasso)
        if (m[i].Ticks == m[i - kPasso].Ticks)
            ++paradas;
    EXPECT_EQ(paradas, 0);
    EsperarMonotonico(m);
}
