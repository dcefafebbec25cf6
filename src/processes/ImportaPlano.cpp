#include "ImportaPlano.h"

#include <QFileInfo>
#include <QHash>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "KV.TextFile.h"
#include "Plano.Entity.h"
#include "Processo.Comum.h"

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

void TImportaPlano::Rejeitar(int linha, const TKVAlertList& motivos)
{
    for (int i = 0; i < motivos.Count(); ++i) {
        TKVAlert alerta = motivos.GetAlert(i);
        alerta.Text = QStringLiteral("Linha ") + QString::number(linha) + QStringLiteral(": ") + alerta.Text;
        alerta.Moviment = QString::number(linha);
        FAlertList.AddAlert(alerta);
    }
    ++FQtdRejeitados;
}

bool TImportaPlano::Execute(const QString& NomeArquivo)
{
    IniciarExecucao();
    FQtdImportados = FQtdRejeitados = 0;
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = 100;
    NotifyObservers();

    TKVDelimitedTextFile leitor;
    leitor.FileName = NomeArquivo;
    leitor.Delimiter = QLatin1Char(';');
    leitor.FirstLineIsHeader = FPrimeiraLinhaCabecalho;
    // A blank line (a trailing line break) is no plan.
    leitor.SkipBlankLines = true;
    TPlano plano;
    TPlanoModel& model = plano.Model();
    leitor.FillTextFieldDef(model.GetFieldList(), TPlanoBLL::GetLayoutImportacao());
    if (!QFileInfo::exists(NomeArquivo))
        return Falhar(QStringLiteral("O arquivo não existe ") + NomeArquivo);
    if (!leitor.Open())
        return Falhar(QStringLiteral("Não foi possível abrir o arquivo ") + NomeArquivo + kBreak
                      + QStringLiteral("Verifique se o mesmo já não está aberto."));

    int lidas = 0;
    int numLinha = 0;
    try {
        const QString operadora = Par().Operadora;
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        {
            TKVBatchWriter apagar(transacao, QStringLiteral("delete from plano where id_operadora = ?"));
            apagar.SetString(0, operadora);
            apagar.Execute();
        }
        TKVBatchWriter inserir(transacao, QStringLiteral("insert into plano(id_operadora, tipo_plano, id_plano, "
                                                         "id_tipo_contratacao) values(:pid_operadora, :ptipo_plano, "
                                                         ":pid_plano, :pid_tipo_contratacao)"));
        // plan (type and number) to the line that stored it
        QHash<QString, int> gravados;
        TKVAlertList motivo;
        while (true) {
            const QString linha = leitor.ReadLine();
            if (linha.isEmpty() && leitor.Eof())
                break;
            FSubjectInfo.Position = leitor.GetReadParcent();
            if (++lidas % 100 == 0) {
                FSubjectInfo.VarText = KVFormatarContagem(lidas);
                NotifyObservers();
                KVEnvironment::GCCollector();
            }
            if (CancelamentoPedido()) {
                FQtdImportados = 0;
                return Cancelar();
            }
            if (linha.trimmed().isEmpty())
                continue;
            numLinha = leitor.GetCurrentLineNumber();
            QStringList& valores = leitor.values();
            if (!leitor.Validate(valores, leitor.fieldDefs())) {
                Rejeitar(numLinha, leitor.GetAlertList());
                continue;
            }
            plano.BLL().Clear(model);
            model.ID_OPERADORA = operadora;
            model.TIPO_PLANO = valores.at(0).trimmed();
            model.ID_PLANO = valores.at(1).trimmed();
            const QString tipo = valores.at(2).trimmed();
            bool inteiro = tipo.isEmpty();
            model.ID_TIPO_CONTRATACAO = tipo.isEmpty() ? 0 : tipo.toInt(&inteiro);
            if (!inteiro) {
                motivo.Clear();
                motivo.AddError(QStringLiteral("'") + tipo + QStringLiteral("' não é um valor inteiro válido"));
                Rejeitar(numLinha, motivo);
                continue;
            }
            // The old plans are gone inside this run, so repeats are found among the new ones.
            if (!plano.BLL().IsValid(model, false)) {
                Rejeitar(numLinha, plano.BLL().GetAlertList());
                continue;
            }
            const QString chave = model.TIPO_PLANO.toUpper() + QLatin1Char('\x1f') + model.ID_PLANO;
            if (const auto it = gravados.constFind(chave); it != gravados.cend()) {
                motivo.Clear();
                motivo.AddError(QStringLiteral("O plano ") + model.TIPO_PLANO + QLatin1Char(' ') + model.ID_PLANO
                                + QStringLiteral(" já foi importado pela linha ") + QString::number(*it)
                                + QLatin1Char('.'));
                Rejeitar(numLinha, motivo);
                continue;
            }
            inserir.SetString(0, operadora);
            inserir.SetString(1, model.TIPO_PLANO);
            inserir.SetString(2, model.ID_PLANO);
            if (model.ID_TIPO_CONTRATACAO == 0)
                inserir.SetNull(3);
            else
                inserir.SetInteger(3, model.ID_TIPO_CONTRATACAO);
            inserir.Execute();
            gravados.insert(chave, numLinha);
            ++FQtdImportados;
        }
        // A file without one valid line (a wrong delimiter, say) must not empty the plans.
        if (FQtdImportados == 0)
            return Falhar(MensagemSemPlanos());
        transacao.Commit();
    } catch (const std::exception& e) {
        FQtdImportados = 0;
        const EKVException erro = KVProcesso::ErroInesperado(
            QStringLiteral("Ocorreu um erro durante a importação do arquivo."),
            QStringLiteral("Linha: ") + KVFormatarContagem(numLinha), e);
        Falhar(erro.message());
        throw erro;
    }
    leitor.Close();
    NotifyObservers();
    return Concluir();
}
