// The long processes run through KVExecutarProcesso as jobs on attachments of their own: their
// progress reaches the window's thread, a cancel in any phase leaves the database as it was, and
// the window's thread goes on processing its events meanwhile.
#include "Beneficiario.Exclusao.h"
#include "ExportaBeneficiario.h"
#include "ImportaBeneficiario.h"
#include "../ImportaTestDatabase.h"
#include "KV.Data.Batch.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QApplication>
#include <QFile>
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
        if (a.Max == b.Max && a.Fase == b.Fase)
            EXPECT_GE(b.Position, a.Position) << "notification " << i;
    }
    EXPECT_EQ(marcas.back().Position, marcas.back().Max);
    EXPECT_GT(marcas.back().Max, 0);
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
    // Only the question and the window's word on it; no error box.
    for (const TKVMessageRequest& m : caixas.requests)
        EXPECT_TRUE(m.text == QStringLiteral("Deseja cancelar o processo ?") || m.text == TSubject::MensagemCancelado())
            << m.text.toStdString();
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
