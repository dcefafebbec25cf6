/*
 * Streams one operator's plan rows from the database into a semicolon-separated text file.
 * Executar opens the output first, then counts and selects the rows, writes one line per row and
 * commits the file last. A cancel or an error returns or throws before that commit completes. File
 * errors end in a false result with a message, while other exceptions are reported and then thrown
 * on to the caller.
 */
#include "ExportaPlano.h"

#include "Exporta.Comum.h"
#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "Plano.Entity.h"
#include "Processo.Comum.h"

namespace {
constexpr int kNotifyEvery = 5;
}

bool TExportaPlano::Executar(const QString& nomeArquivo)
{
    IniciarExecucao();
    NotifyObservers();

    TKVExportaLinhas out(nomeArquivo);
    if (!out.Open())
        return Falhar(QStringLiteral("Ocorreu um erro durante o processo de abertura do arquivo.\r\n\r\nClasse = "
                                     "EKVFileError\r\nMensagem = ")
                      + out.ErrorString() + QStringLiteral("\r\n\r\nVerifique se o arquivo já não está aberto."));

    try {
        const QString operadora = Par().Operadora;
        int total = 0;
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("Select * from Plano where id_operadora = :pID_operadora")
                   << QStringLiteral("order by Tipo_Plano, ID_Plano");
        qry->SetParam(QStringLiteral("pID_operadora"), operadora);
        // The count runs before the select so that Fase below receives a total for the progress.
        // Both queries filter on the same operator, so the two agree unless the table changes in
        // between.
        EsperarNoMotor(QStringLiteral("Selecionando os planos"), TMedidaMotor::mmLidos, [&] {
            auto count = KVData::CreateQuery();
            count->SQL() << QStringLiteral("select count(*) as total from Plano where id_operadora = :pID_operadora");
            count->SetParam(QStringLiteral("pID_operadora"), operadora);
            count->Open();
            total = count->FieldAsInteger(QStringLiteral("total"));
            qry->Open();
        });
        FSubjectInfo.Position = 0;

        // the columns in the order the plan import reads them
        const QStringList layout = TPlanoBLL::GetLayoutImportacao();
        Fase(QStringLiteral("Gravando o arquivo"), total);
        // A fetch can wait inside the engine: watched, the progress told between the fetches.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        QStringList campos;
        while (!qry->Eof()) {
            // The list is reused for each row; without this, a row would also carry the fields of
            // the rows before it.
            campos.clear();
            for (const QString& coluna : layout)
                campos << TKVExportaLinhas::CampoDelimitado(qry->FieldAsString(coluna));
            out.WriteLine(campos.join(QLatin1Char(';')));
            // Position counts rows already written: with 12 rows the observers are told at 5 and
            // 10, and NotificarFim reports 12. The cancel test here runs only at those multiples.
            if (++FSubjectInfo.Position % kNotifyEvery == 0) {
                NotifyObservers();
                KVEnvironment::GCCollector();
                // the file is not replaced: an existing one stays as it was
                if (CancelamentoPedido())
                    return Cancelar();
            }
            vigia.Dentro([&qry] { qry->Next(); });
        }
        // The file made durable on a busy disk takes seconds: a step of its own.
        EsperarNoMotor(KVExportacao::FaseConcluir(), TMedidaMotor::mmDisco, [&out] { out.Commit(); });
    } catch (const EKVFileError& e) {
        return Falhar(QStringLiteral("Ocorreu um erro durante a gravação do arquivo.\r\n\r\nClasse = ") + e.className()
                      + QStringLiteral("\r\nMensagem = ") + e.message());
    } catch (const std::exception& e) {
        const EKVException erro =
            KVProcesso::ErroInesperado(QStringLiteral("Ocorreu um erro durante a exportação dos planos."), QString(), e);
        // The result of Falhar is dropped because the caller receives the exception instead, with
        // the same text.
        Falhar(erro.message());
        throw erro;
    }
    NotificarFim(FSubjectInfo.Position);
    KVEnvironment::GCCollector();
    return Concluir();
}
