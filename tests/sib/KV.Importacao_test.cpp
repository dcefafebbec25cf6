// The import frame's contract, on an import of plans made of a list of records: a record
// "X..." is rejected, "QUEBRA" cannot be read on (the file refuses itself), "FALHA" raises a
// database error; the others are plan numbers stored for the working operator.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Data.Unidac.h"
#include "KV.Importacao.h"
#include "KV.System.Exceptions.h"
#include "KV.Tarefa.h"
#include "KVTestFases.h"
#include "KV.Windows.AlertList.h"
#include "SIBDatabaseTest.h"

namespace {

class TImportaTeste : public TKVImportacao
{
public:
    TImportaTeste(QStringList registros, bool tudoOuNada) : FRegistros(std::move(registros)), FTudoOuNada(tudoOuNada)
    {
        FNotificarACada = 2;
        FInicioErro = QStringLiteral("Erro no teste.");
    }
    bool Executar(const QString& nome)
    {
        FSubjectInfo.Max = static_cast<int>(FRegistros.size());
        return Importar(nome);
    }
    QStringList Passos;
    // Runs while each record is being stored, before it is.
    std::function<void(const QString& registro)> AoGravar;

protected:
    bool Abrir(const QString& nome) override
    {
        Passos << QStringLiteral("Abrir");
        FLido = -1;
        return nome == QLatin1String("existe") || Falhar(QStringLiteral("O arquivo não existe ") + nome);
    }
    bool Preparar(TKVTransaction& t) override
    {
        Passos << QStringLiteral("Preparar");
        FGravar = std::make_unique<TKVBatchWriter>(t, QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO) "
                                                                     "values ('005711', 'SCPA', ?)"));
        return true;
    }
    bool Substituir(TKVTransaction& t, const std::function<bool(qint64)>& aCadaLote) override
    {
        Passos << QStringLiteral("Substituir");
        TKVBatchWriter apagar(t, QStringLiteral("delete from Plano where ID_OPERADORA = '005711'"));
        apagar.Execute();
        return aCadaLote(1);
    }
    bool LerRegistro() override
    {
        if (++FLido >= FRegistros.size())
            return false;
        if (FRegistros.at(FLido) == QLatin1String("QUEBRA"))
            return Falhar(QStringLiteral("O arquivo está incompleto."));
        return true;
    }
    void GravarRegistro() override
    {
        const QString r = FRegistros.at(FLido);
        if (r == QLatin1String("FALHA"))
            throw EKVDatabaseError(QStringLiteral("Falha simulada"));
        if (r.startsWith(QLatin1Char('X'))) {
            Rejeitar({int(FLido) + 1, r, {}, {}, {}, {}, {}}, QStringLiteral("Registro inválido: ") + r);
            return;
        }
        if (AoGravar)
            AoGravar(r);
        FGravar->SetString(0, r);
        FGravar->Execute();
        Importado();
    }
    void Encerrar() override
    {
        Passos << QStringLiteral("Encerrar");
        FGravar.reset();
    }
    QString Recusa() const override
    {
        return FTudoOuNada && QtdRejeitados() > 0 ? QStringLiteral("Recusado.") : QString();
    }
    QString Onde() const override { return QStringLiteral("Registro: ") + QString::number(FLido + 1); }
    int Posicao() const override { return int(std::min<qsizetype>(FLido + 1, FRegistros.size())); }

private:
    QStringList FRegistros;
    bool FTudoOuNada;
    qsizetype FLido = -1;
    std::unique_ptr<TKVBatchWriter> FGravar;
};

// A step that removes the working operator's movements range by range of their key, as the
// removal of an earlier run's rows does, in a transaction of its own.
class TRemoveEmFaixas : public TSubject
{
public:
    static constexpr int kFaixa = 10;
    static inline const QString kFase = QStringLiteral("Removendo os registros anteriores");
    explicit TRemoveEmFaixas(QString operadora) : FOperadora(std::move(operadora)) {}
    bool Executar()
    {
        IniciarExecucao();
        TKVTransaction transacao;
        const QString doRegistro = QStringLiteral("ID_OPERADORA = :pOp");
        if (!KVData::ExecutarPorFaixas({QStringLiteral("Movimento"), QStringLiteral("MovimentoID"), doRegistro,
                                        {{QStringLiteral("pOp"), FOperadora}}},
                                       {QStringLiteral("delete from Movimento where MovimentoID > :pFaixaDe and "
                                                       "MovimentoID <= :pFaixaAte and ")
                                        + doRegistro},
                                       FaseEmLotes(kFase), kFaixa))
            return Cancelar();
        transacao.Commit();
        NotificarFim(0);
        return Concluir();
    }

private:
    QString FOperadora;
};

class TContaNotificacoes : public IObserver
{
public:
    explicit TContaNotificacoes(int cancelarNa = 0) : FCancelarNa(cancelarNa) {}
    void Update(TSubject* s) override
    {
        ++Vezes;
        Textos << s->SubjectInfo().VarText;
    }
    bool UserCanceled() const override { return FCancelarNa > 0 && Vezes >= FCancelarNa; }
    int Vezes = 0;
    QStringList Textos;

private:
    int FCancelarNa;
};

struct TCasoFrame
{
    const char* name;
    QStringList registros;
    bool tudoOuNada;
    int cancelarNa;   // notification after which the window asks to stop (0: never)
    TKVResultadoProcesso resultado;
    QString mensagem;
    QStringList planos;        // the working operator's plans afterwards
    QStringList rejeitados;    // the run's alerts
    int importados;
};

const TCasoFrame kCasos[] = {
    {"AllStored", {"A", "B", "C"}, true, 0, TKVResultadoProcesso::rpSucesso, {}, {"A", "B", "C"}, {}, 3},
    {"EmptyFileReplacesWithNothing", {}, true, 0, TKVResultadoProcesso::rpSucesso, {}, {}, {}, 0},
    {"ARejectionRefusesAllOrNothing", {"A", "X1", "C"}, true, 0, TKVResultadoProcesso::rpErro, "Recusado.",
     {"VELHO"}, {"2|Linha 2: Registro inválido: X1"}, 0},
    {"ARejectionKeepsTheOthersOtherwise", {"A", "X1", "C"}, false, 0, TKVResultadoProcesso::rpSucesso, {},
     {"A", "C"}, {"2|Linha 2: Registro inválido: X1"}, 2},
    {"AFileThatStopsShortStoresNothing", {"A", "B", "QUEBRA", "C"}, false, 0, TKVResultadoProcesso::rpErro,
     "O arquivo está incompleto.", {"VELHO"}, {}, 0},
    // the start, the replace, then the notification after the second record
    {"ACancelUndoesEverything", {"A", "B", "C", "D"}, false, 3, TKVResultadoProcesso::rpCancelado,
     TSubject::MensagemCancelado(), {"VELHO"}, {}, 0},
    {"ACancelDuringTheReplace", {"A"}, false, 2, TKVResultadoProcesso::rpCancelado, TSubject::MensagemCancelado(),
     {"VELHO"}, {}, 0},
};

class ImportacaoFrameTest : public SIBDatabaseTest, public ::testing::WithParamInterface<TCasoFrame>
{
protected:
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    }
    QStringList Planos()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select ID_PLANO from Plano where ID_OPERADORA = ? order by 1"), {kOperadora}))
            r << v.toString();
        return r;
    }
};

} // namespace

TEST_P(ImportacaoFrameTest, CommitsOnlyAWholeRun)
{
    const TCasoFrame& c = GetParam();
    TImportaTeste p(c.registros, c.tudoOuNada);
    TContaNotificacoes janela(c.cancelarNa);
    p.AddObserver(&janela);
    EXPECT_EQ(p.Executar(QStringLiteral("existe")), c.resultado == TKVResultadoProcesso::rpSucesso);
    EXPECT_EQ(p.Resultado(), c.resultado);
    EXPECT_EQ(p.MensagemErro(), c.mensagem);
    EXPECT_EQ(Planos(), c.planos);
    QStringList alertas;
    for (int i = 0; i < p.AlertList().Count(); ++i)
        alertas << p.AlertList().GetAlert(i).Moviment + QLatin1Char('|') + p.AlertList().GetAlert(i).Text;
    EXPECT_EQ(alertas, c.rejeitados);
    EXPECT_EQ(p.QtdImportados(), c.importados);
    // the run's writer always goes before its transaction
    EXPECT_EQ(p.Passos.last(), QStringLiteral("Encerrar"));
    // the window hears of the end with the position at its end
    EXPECT_EQ(p.SubjectInfo().Position, p.SubjectInfo().Max);
}

INSTANTIATE_TEST_SUITE_P(Frame, ImportacaoFrameTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SIBDatabaseTest, TheImportFrameNotifiesEveryNRecordsAndAtTheEnds)
{
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    TImportaTeste p({"A", "B", "C", "D", "E"}, true);
    TContaNotificacoes janela;
    p.AddObserver(&janela);
    ASSERT_TRUE(p.Executar(QStringLiteral("existe")));
    // start, replace, records 2 and 4, end
    EXPECT_EQ(janela.Textos, (QStringList{"", "", "2", "4", "5"}));
}

TEST_F(SIBDatabaseTest, TheImportFrameFailsAFileItCannotOpenWithoutTouchingTheData)
{
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    TImportaTeste p({"A"}, true);
    EXPECT_FALSE(p.Executar(QStringLiteral("nao.csv")));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo não existe nao.csv"));
    EXPECT_EQ(p.Passos, (QStringList{"Abrir", "Encerrar"}));
    EXPECT_EQ(Scalar(QStringLiteral("select ID_PLANO from Plano")).toString(), QStringLiteral("VELHO"));
}

TEST_F(SIBDatabaseTest, AnUnexpectedErrorRollsTheRunBackAndSaysWhere)
{
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    TImportaTeste p({"A", "FALHA"}, false);
    try {
        p.Executar(QStringLiteral("existe"));
        ADD_FAILURE() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro no teste.\r\n\r\nRegistro: 2\r\nEKVDatabaseError\r\nFalha simulada"));
        EXPECT_EQ(p.MensagemErro(), e.message());
    }
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p.QtdImportados(), 0);
    EXPECT_EQ(p.Passos.last(), QStringLiteral("Encerrar"));
    EXPECT_EQ(Scalar(QStringLiteral("select ID_PLANO from Plano")).toString(), QStringLiteral("VELHO"));
}

// A job's reading goes on telling news while one record waits in its storing: the bytes written
// since the reading began, growing beside its name, while the record writes (as an insert the
// engine holds up while its full cache writes pages out), and the seconds it has waited while
// nothing moves (a page written through to a busy disk); the count never goes back and the run
// stores the whole file.
TEST_F(SIBDatabaseTest, AJobsReadingWhoseRecordWaitsStillTellsNews)
{
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    kvtest::TArquivoGravado arquivo;
    ASSERT_TRUE(arquivo.Aberto());
    constexpr int kVoltas = 3;
    TImportaTeste p({"A", "B", "LENTO", "C", "PARADO", "D"}, true);
    kvtest::TFasesVistas vistas;
    p.AddObserver(&vistas);
    const QString leitura = QStringLiteral("Lendo o arquivo");
    const QRegularExpression medida = kvtest::MedidaGravada(leitura);
    const QRegularExpression espera(QStringLiteral("^Lendo o arquivo: \\d+,\\d MB gravados \\(aguardando o banco de "
                                                   "dados há (\\d+) s\\)$"));
    bool esperou = true;
    std::vector<int> segundos;   // of the record that waits with nothing moving
    p.AoGravar = [&](const QString& registro) {
        if (registro == QLatin1String("LENTO")) {
            // Each megabyte written waits until the observers were told of it.
            const qsizetype antes = vistas.Quantos(medida);
            for (int i = 1; i <= kVoltas; ++i) {
                esperou = esperou && arquivo.GravarUmMegabyte();
                esperou = esperou && vistas.EsperarTextos(antes + i, medida);
            }
        } else if (registro == QLatin1String("PARADO")) {
            // Nothing written: the seconds waited, told twice.
            const qsizetype antes = vistas.Quantos(espera);
            esperou = esperou && vistas.EsperarTextos(antes + 2, espera);
            const std::lock_guard<std::mutex> trava(vistas.Mutex);
            for (const QString& texto : vistas.Textos.filter(espera).mid(antes))
                segundos.push_back(espera.match(texto).captured(1).toInt());
        }
    };
    bool ok = false;
    TKVTarefa tarefa(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) { ok = p.Executar(QStringLiteral("existe")); }));
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    ASSERT_TRUE(terminou.wait(180000));
    EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
    EXPECT_TRUE(ok) << p.MensagemErro().toStdString();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_EQ(Column(QStringLiteral("select ID_PLANO from Plano where ID_OPERADORA = ? order by 1"), {kOperadora}),
              (QVariantList{"A", "B", "C", "D", "LENTO", "PARADO"}));
    // The reading's bytes grow, its waits count up, and its count never goes back.
    const std::vector<double> mb = kvtest::Megabytes(vistas.Textos, leitura);
    ASSERT_GE(mb.size(), size_t(kVoltas)) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_TRUE(std::adjacent_find(mb.begin(), mb.end(), std::greater_equal<>()) == mb.end());
    EXPECT_GE(mb.back(), double(kVoltas));
    ASSERT_GE(segundos.size(), size_t(2));
    EXPECT_GE(segundos.front(), 1);
    EXPECT_TRUE(std::is_sorted(segundos.begin(), segundos.end()));
    EXPECT_GT(segundos.back(), segundos.front());
    EXPECT_TRUE(std::is_sorted(vistas.Posicoes.begin(), vistas.Posicoes.end()));
    EXPECT_EQ(vistas.Posicoes.back(), 6);
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
}

// A step that works range by range goes on telling news while one range's statement is held in
// the engine (here a delete waiting for a row another attachment's transaction holds): the step's
// name with the count of the ranges done, the bytes written since the step began growing beside
// them, and the seconds the statement has waited counting up. Released, the step ends with every
// row done and its count never went back; cancelled, the engine's cancel stops the held statement
// and nothing is removed.
class FaixaRetidaTest : public SIBDatabaseTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FaixaRetidaTest, ARangeHeldInTheEngineStillTellsNews)
{
    const bool cancelar = GetParam();
    constexpr int kLinhas = 3 * TRemoveEmFaixas::kFaixa;
    InserirNumerados(QStringLiteral("Movimento"), QStringLiteral("MOVIMENTOID, ID_OPERADORA, NOME"),
                     QStringLiteral("N, '%1', 'X'").arg(kOperadora), kLinhas);
    const auto restantes = [this] {
        return Scalar(QStringLiteral("select count(*) from Movimento where ID_OPERADORA = ?"), {kOperadora}).toInt();
    };
    // A row of the second range, locked until the test lets it go.
    auto trava = std::make_unique<TKVTransaction>();
    {
        auto q = KVData::CreateQuery(QStringLiteral("update Movimento set NOME = 'Z' where MovimentoID = :pID"), false);
        q->SetParam(QStringLiteral("pID"), TRemoveEmFaixas::kFaixa + 5);
        q->ExecSQL();
    }
    TRemoveEmFaixas p(kOperadora);
    kvtest::TFasesVistas vistas;
    p.AddObserver(&vistas);
    bool ok = false;
    TKVTarefa tarefa(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) { ok = p.Executar(); }));
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);

    const QString segunda = TRemoveEmFaixas::kFase + QStringLiteral(": ") + QString::number(TRemoveEmFaixas::kFaixa);
    const QRegularExpression medida = kvtest::MedidaGravada(segunda);
    const QRegularExpression espera(QStringLiteral("^") + QRegularExpression::escape(segunda)
                                    + QStringLiteral("(: \\d+,\\d MB gravados)? \\(aguardando o banco de dados há (\\d+) s\\)$"));
    const auto textos = [&vistas] {
        const std::lock_guard<std::mutex> trava(vistas.Mutex);
        return vistas.Textos.join(u'\n').toStdString();
    };
    // The second range's delete waits for the row.
    ASSERT_TRUE(vistas.EsperarTextos(1, espera)) << textos();
    // Each megabyte written meanwhile is told.
    kvtest::TArquivoGravado arquivo;
    ASSERT_TRUE(arquivo.Aberto());
    constexpr int kVoltas = 3;
    const qsizetype medidas = vistas.Quantos(medida);
    for (int i = 1; i <= kVoltas; ++i) {
        ASSERT_TRUE(arquivo.GravarUmMegabyte());
        ASSERT_TRUE(vistas.EsperarTextos(medidas + i, medida)) << textos();
    }
    // Then nothing moves: the seconds waited count up.
    std::vector<int> segundos;
    const qsizetype esperas = vistas.Quantos(espera);
    for (qsizetype n = esperas + 2; segundos.size() < 2 || segundos.back() == segundos.front(); ++n) {
        ASSERT_TRUE(vistas.EsperarTextos(n, espera)) << textos();
        const std::lock_guard<std::mutex> trava(vistas.Mutex);
        segundos.clear();
        for (const QString& texto : vistas.Textos.filter(espera).mid(esperas))
            segundos.push_back(espera.match(texto).captured(2).toInt());
    }
    EXPECT_GE(segundos.front(), 1);
    EXPECT_TRUE(std::is_sorted(segundos.begin(), segundos.end()));

    if (cancelar)
        tarefa.Cancelar();
    else
        trava->Rollback();
    ASSERT_TRUE(terminou.wait(180000));
    trava.reset();
    if (cancelar) {
        EXPECT_TRUE(tarefa.Fim().Cancelada) << tarefa.Fim().Erro.toStdString();
        EXPECT_EQ(restantes(), kLinhas);
    } else {
        EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
        EXPECT_TRUE(ok) << p.MensagemErro().toStdString();
        EXPECT_EQ(restantes(), 0);
    }
    // Every text of the step is its name, its count once a range is done, then what the watch
    // adds (never twice), and the count never goes back.
    const QRegularExpression doPasso(QStringLiteral("^") + QRegularExpression::escape(TRemoveEmFaixas::kFase)
                                     + QStringLiteral("(?:: (\\d+(?:\\.\\d{3})*))?(?:: \\d+,\\d MB gravados)?"
                                                      "(?: \\(aguardando o banco de dados há \\d+ s\\))?$"));
    std::vector<int> contagens;
    for (const QString& texto : vistas.Textos) {
        if (!texto.startsWith(TRemoveEmFaixas::kFase))
            continue;
        const QRegularExpressionMatch m = doPasso.match(texto);
        ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
        if (!m.captured(1).isEmpty())
            contagens.push_back(m.captured(1).remove(u'.').toInt());
    }
    EXPECT_TRUE(std::is_sorted(contagens.begin(), contagens.end())) << textos();
    ASSERT_FALSE(contagens.empty());
    EXPECT_EQ(contagens.back(), cancelar ? TRemoveEmFaixas::kFaixa : kLinhas);
    const std::vector<double> mb = kvtest::Megabytes(vistas.Textos, segunda);
    ASSERT_GE(mb.size(), size_t(kVoltas)) << textos();
    EXPECT_TRUE(std::adjacent_find(mb.begin(), mb.end(), std::greater_equal<>()) == mb.end());
    EXPECT_GE(mb.back(), double(kVoltas));
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
}

INSTANTIATE_TEST_SUITE_P(Faixas, FaixaRetidaTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cancelled" : "Released"; });
