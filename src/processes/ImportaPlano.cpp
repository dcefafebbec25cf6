#include "ImportaPlano.h"

#include <QSet>

#include "Importa.Comum.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "KV.TextFile.h"
#include "Plano.Entity.h"

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

bool TImportaPlano::Execute(const QString& NomeArquivo)
{
    FMensagemErro.clear();
    FQtdImportados = 0;
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = 100;
    NotifyObservers();
    const QString operadora = KVImporta::Variavel(QStringLiteral("id_operadora"));

    TKVDelimitedTextFile leitor;
    leitor.FileName = NomeArquivo;
    leitor.Delimiter = QLatin1Char(';');
    leitor.FirstLineIsHeader = FPrimeiraLinhaCabecalho;
    // A blank line (a trailing line break) is no plan.
    leitor.SkipBlankLines = true;
    TPlano plano;
    TPlanoModel& model = plano.Model();
    leitor.FillTextFieldDef(model.GetFieldList(), TPlanoBLL::GetLayoutImportacao());
    bool aberto = false;
    try {
        aberto = leitor.Open();
    } catch (const std::exception&) {
        aberto = false;
    }
    if (!aberto) {
        FMensagemErro = QStringLiteral("Não foi possível abrir o arquivo ") + NomeArquivo + kBreak
                        + QStringLiteral("Verifique se o mesmo já não está aberto.");
        KVDominioMensagem::Aviso(FMensagemErro, QStringLiteral("Erro"));
        return false;
    }

    bool cancelado = false;
    int lidas = 0;
    QSet<QString> gravados;
    {
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        try {
            {
                TKVBatchWriter apagar(transacao, QStringLiteral("delete from plano where id_operadora = ?"));
                apagar.SetString(0, operadora);
                apagar.Execute();
            }
            TKVBatchWriter inserir(transacao,
                                   QStringLiteral("insert into plano(id_operadora, tipo_plano, id_plano, "
                                                  "id_tipo_contratacao) values(:pid_operadora, :ptipo_plano, "
                                                  ":pid_plano, :pid_tipo_contratacao)"));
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
                if (KVImporta::Cancelado(*this)) {
                    cancelado = true;
                    break;
                }
                if (linha.trimmed().isEmpty())
                    continue;
                QStringList& valores = leitor.values();
                if (valores.size() < 3)
                    continue;
                // A contract type that is no number stops the run: the file is not a plan file.
                const QString tipo = valores.at(2).trimmed();
                bool ok = tipo.isEmpty();
                const int tipoContratacao = tipo.isEmpty() ? 0 : tipo.toInt(&ok);
                if (!ok)
                    throw EKVConvertError(QStringLiteral("'") + tipo + QStringLiteral("' não é um valor inteiro válido"));
                if (!leitor.Validate(valores, leitor.fieldDefs()))
                    continue;
                plano.BLL().Clear(model);
                model.ID_OPERADORA = operadora;
                model.TIPO_PLANO = valores.at(0).trimmed();
                model.ID_PLANO = valores.at(1).trimmed();
                model.ID_TIPO_CONTRATACAO = tipoContratacao;
                // The old plans are gone inside this run, so repeats are found among the new ones.
                if (!plano.BLL().IsValid(model, false))
                    continue;
                const QString chave = model.TIPO_PLANO.toUpper() + QLatin1Char('\x1f') + model.ID_PLANO;
                if (gravados.contains(chave))
                    continue;
                inserir.SetString(0, operadora);
                inserir.SetString(1, model.TIPO_PLANO);
                inserir.SetString(2, model.ID_PLANO);
                if (model.ID_TIPO_CONTRATACAO == 0)
                    inserir.SetNull(3);
                else
                    inserir.SetInteger(3, model.ID_TIPO_CONTRATACAO);
                inserir.Execute();
                gravados.insert(chave);
                ++FQtdImportados;
            }
            if (!cancelado)
                transacao.Commit();
        } catch (const std::exception& e) {
            FMensagemErro = QStringLiteral("Ocorreu um erro durante a importação do arquivo.") + kBreak
                            + KVImporta::ClasseDe(e) + kBreak + KVImporta::MensagemDe(e);
        }
        if (cancelado || !FMensagemErro.isEmpty())
            FQtdImportados = 0;
    }
    leitor.Close();
    NotifyObservers();
    if (!FMensagemErro.isEmpty()) {
        KVDominioMensagem::Aviso(FMensagemErro, QStringLiteral("Erro"));
        return false;
    }
    return !cancelado;
}
