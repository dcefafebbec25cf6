/*
 * Replaces an operator's plans with those of a delimited file, all or nothing. Abrir creates the
 * run's state and loads the column definitions, Preparar adds the insert statement, Substituir
 * deletes the old plans, and LerRegistro and GravarRegistro then alternate line by line.
 * GravarRegistro lets a line through only after its checks and remembers each stored plan to catch
 * repeats. Recusa judges the totals at the end: one rejected line, or no plan stored, refuses the
 * whole run.
 */
#include "ImportaPlano.h"

#include <QHash>
#include <optional>

#include "ImportaErro.h"
#include "KV.Data.Batch.h"
#include "KV.Gravador.Modelo.h"
#include "KV.TextFile.h"
#include "KV.Windows.AlertList.h"
#include "Plano.Entity.h"
#include "Processo.Comum.h"

// The state of one run: the file, the working operator, the writer on the run's transaction and
// the plans stored so far (type and number to the line that stored it).
struct TImportaPlano::TExecucao
{
    TExecucao(bool cabecalho, const TParTrabalho& par) : Leitor(cabecalho), Plano(par), Operadora(par.Operadora) {}

    TKVLeitorCSV Leitor;
    std::optional<TKVLinhaCSV> Linha;
    TPlano Plano;
    QString Operadora;
    std::unique_ptr<TKVBatchWriter> Inserir;
    QHash<QString, int> Gravados;
};

TImportaPlano::TImportaPlano(TParTrabalho par) : TComParTrabalho(std::move(par))
{
    FInicioErro = QStringLiteral("Ocorreu um erro durante a importação do arquivo.");
}

TImportaPlano::~TImportaPlano() = default;

bool TImportaPlano::Execute(const QString& NomeArquivo)
{
    FSubjectInfo.Max = 100;
    return Importar(NomeArquivo);
}

std::unique_ptr<IKVRejeitados> TImportaPlano::CriarRejeitados()
{
    return std::make_unique<TImportaErro>();
}

bool TImportaPlano::Abrir(const QString& nomeArquivo)
{
    FExecucao = std::make_unique<TExecucao>(FPrimeiraLinhaCabecalho, Par());
    TExecucao& run = *FExecucao;
    if (!run.Leitor.Abrir(nomeArquivo))
        return Falhar(run.Leitor.ErroAbertura());
    // The file has a single layout, so the definitions are loaded once and serve every line.
    run.Leitor.Arquivo().FillTextFieldDef(run.Plano.Model().GetFieldList(), TPlanoBLL::GetLayoutImportacao());
    run.Leitor.Arquivo().NameRecordsBy({QStringLiteral("ID_PLANO")}, QString());
    return true;
}

bool TImportaPlano::Preparar(TKVTransaction& transacao)
{
    // Needs the state made by Abrir. GravarRegistro fills the parameters by position, 0 to 3 in
    // the order of the values list, so the two must change together.
    FExecucao->Inserir = std::make_unique<TKVBatchWriter>(
        transacao, QStringLiteral("insert into plano(id_operadora, tipo_plano, id_plano, id_tipo_contratacao) "
                                  "values(:pid_operadora, :ptipo_plano, :pid_plano, :pid_tipo_contratacao)"));
    return true;
}

bool TImportaPlano::Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>&)
{
    // An operator has a handful of plans: one statement.
    TKVBatchWriter apagar(transacao, QStringLiteral("delete from plano where id_operadora = ?"));
    // The deletion is limited to the working operator and goes through the run's transaction, so
    // undoing the run brings the old plans back.
    apagar.SetString(0, FExecucao->Operadora);
    apagar.Execute();
    return true;
}

bool TImportaPlano::LerRegistro()
{
    // The line before lends its strings to the next one.
    TExecucao& run = *FExecucao;
    if (!run.Linha)
        run.Linha.emplace();
    if (!run.Leitor.Proxima(*run.Linha)) {
        // Emptied at the end of the file, so Onde no longer names a line.
        run.Linha.reset();
        return false;
    }
    return true;
}

void TImportaPlano::GravarRegistro()
{
    TExecucao& run = *FExecucao;
    TKVLinhaCSV& linha = *run.Linha;
    TKVDelimitedTextFile& arquivo = run.Leitor.Arquivo();
    // Built once from the line's number and text, and used by each rejection below.
    const TKVRegistroRejeitado rejeitado{linha.Numero, linha.Texto, {}, {}, {}, {}, {}};
    if (!linha.Critica.isEmpty()) {
        Rejeitar(rejeitado, linha.Critica);
        return;
    }
    if (!arquivo.Validate(linha.Valores, arquivo.fieldDefs())) {
        Rejeitar(rejeitado, arquivo.GetAlertList());
        return;
    }
    TPlanoModel& model = run.Plano.Model();
    run.Plano.BLL().Clear(model);
    model.ID_OPERADORA = run.Operadora;
    model.TIPO_PLANO = linha.Valores.at(0).trimmed();
    model.ID_PLANO = linha.Valores.at(1).trimmed();
    const QString tipo = linha.Valores.at(2).trimmed();
    // An empty type counts as valid and becomes 0; "2" gives 2, and "x" clears the flag and
    // rejects the line.
    bool inteiro = tipo.isEmpty();
    model.ID_TIPO_CONTRATACAO = tipo.isEmpty() ? 0 : tipo.toInt(&inteiro);
    if (!inteiro) {
        Rejeitar(rejeitado, QStringLiteral("'") + tipo + QStringLiteral("' não é um valor inteiro válido"));
        return;
    }
    // The old plans are gone inside this run, so repeats are found among the new ones.
    if (!run.Plano.BLL().IsValid(model, false)) {
        Rejeitar(rejeitado, run.Plano.BLL().GetAlertList());
        return;
    }
    // The separator keeps the two parts distinct: without it, type "A" with number "12" and type
    // "A1" with number "2" would both give "A12". The type is compared without regard to case, the
    // number as written.
    const QString chave = model.TIPO_PLANO.toUpper() + QLatin1Char('\x1f') + model.ID_PLANO;
    if (const auto it = run.Gravados.constFind(chave); it != run.Gravados.cend()) {
        Rejeitar(rejeitado, QStringLiteral("O plano ") + model.TIPO_PLANO + QLatin1Char(' ') + model.ID_PLANO
                                + QStringLiteral(" já foi importado pela linha ") + QString::number(*it) + QLatin1Char('.'));
        return;
    }
    TKVBatchWriter& inserir = *run.Inserir;
    inserir.SetString(0, run.Operadora);
    inserir.SetString(1, model.TIPO_PLANO);
    inserir.SetString(2, model.ID_PLANO);
    // 0 stands for no type, whether the value was empty or "0", and is stored as null.
    if (model.ID_TIPO_CONTRATACAO == 0)
        inserir.SetNull(3);
    else
        inserir.SetInteger(3, model.ID_TIPO_CONTRATACAO);
    inserir.Execute();
    // Remembered only after the insert ran, so a later repeat can name the line that stored the
    // plan.
    run.Gravados.insert(chave, linha.Numero);
    Importado();
}

void TImportaPlano::Encerrar()
{
    FExecucao.reset();
}

// A text refuses the run and an empty one accepts it. Rejections are tested first, so a file whose
// lines were all rejected reports their number and not the absence of plans.
QString TImportaPlano::Recusa() const
{
    if (QtdRejeitados() > 0)
        return QString::number(QtdRejeitados())
               + QStringLiteral(" linha(s) rejeitada(s): nenhum plano foi importado e os planos anteriores foram "
                                "mantidos.");
    // A file without one plan must not empty the plans.
    if (QtdImportados() == 0)
        return MensagemSemPlanos();
    return {};
}

QString TImportaPlano::Onde() const
{
    return FExecucao && FExecucao->Linha ? QStringLiteral("Linha: ") + KVFormatarContagem(FExecucao->Linha->Numero)
                                         : QString();
}

int TImportaPlano::Posicao() const
{
    // The reader gives a percentage, matching the 100 set in Execute.
    return FExecucao ? FExecucao->Leitor.PercentualLido() : FSubjectInfo.Max;
}
