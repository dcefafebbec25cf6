/*
 * Copies the operator's rows from rpx_incluidos to a fixed-width text file, each row becoming one
 * padded line. Execute settles the name and checks its folder, opens the output, counts and
 * selects under the same condition, then writes and commits. Position in the shared subject info
 * is both the progress shown and the count of rows written. A cancel or a file error returns false
 * before the named file is replaced; other errors are recorded and rethrown.
 */
#include "ExportaCCORPX.h"

#include <QDir>
#include <QFileInfo>

#include "Exporta.Comum.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "Processo.Comum.h"

namespace {
// Rows between two progress notices and cancel checks.
constexpr int kNotifyEvery = 50;
}

QString TExportaCCORPX::NomeArquivoFinal(const QString& nomeArquivo)
{
    // Case matters here: "lista.txt" is kept, while "lista.CSV" becomes "lista.CSV.csv".
    if (!nomeArquivo.contains(QLatin1String(".csv")) && !nomeArquivo.contains(QLatin1String(".txt")))
        return nomeArquivo + QStringLiteral(".csv");
    return nomeArquivo;
}

// Padding goes on the right, so "123" is followed by 27 spaces and the CCO starts at position 31.
// A code of 31 characters moves the CCO to position 32.
QString TExportaCCORPX::Linha(const QString& idBeneficiario, const QString& cco)
{
    // a longer value is written whole: the next field then starts later
    return idBeneficiario.leftJustified(30, QLatin1Char(' ')) + cco.leftJustified(12, QLatin1Char(' '));
}

bool TExportaCCORPX::Execute(const QString& nomeArquivo)
{
    IniciarExecucao();
    // The loop counts up from this value, so it must start at zero when the same object runs
    // again.
    FSubjectInfo.Position = 0;
    const QString nome = NomeArquivoFinal(nomeArquivo);
    // A relative name is resolved against the current folder. The message repeats the name as the
    // caller gave it, without an added extension.
    if (!QFileInfo(nome).absoluteDir().exists())
        return Falhar(QStringLiteral("Nome do Arquivo informado não existe !") + QStringLiteral("\r\n\r\n") + nomeArquivo);

    TKVExportaLinhas out(nome);
    if (!out.Open())
        return Falhar(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(nome, out.ErrorString()));
    try {
        const QString operadora = Par().Operadora;
        int total = 0;
        auto qry = KVData::CreateQuery();
        // No order is requested, so the lines follow whatever order the database returns.
        qry->SQL() << QStringLiteral(" select ID_BENEFICIARIO, CCO from rpx_incluidos where id_operadora = :pid_operadora");
        qry->SetParam(QStringLiteral("pid_operadora"), operadora);
        EsperarNoMotor(QStringLiteral("Selecionando os códigos CCO"), TMedidaMotor::mmLidos, [&] {
            auto count = KVData::CreateQuery();
            count->SQL() << QStringLiteral("select Count(*) as qtd from rpx_incluidos where id_operadora = :pid_operadora");
            count->SetParam(QStringLiteral("pid_operadora"), operadora);
            count->Open();
            // Filled by reference inside the wait, because Fase needs the total before the first
            // row is written.
            total = count->FieldAsInteger(QStringLiteral("qtd"));
            qry->Open();
        });
        Fase(QStringLiteral("Gravando o arquivo"), total);
        // A fetch can wait inside the engine: watched, the progress told between the fetches.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        NotifyObservers();
        while (!qry->Eof()) {
            out.WriteLine(Linha(qry->FieldAsString(QStringLiteral("ID_BENEFICIARIO")), qry->FieldAsString(QStringLiteral("CCO"))));
            ++FSubjectInfo.Position;
            // Observers are told first, then the cancel request is tested, so one made during the
            // notice takes effect at once: at row 50, 100 and so on.
            if (FSubjectInfo.Position % kNotifyEvery == 0) {
                NotifyObservers();
                // the file is not replaced: an existing one stays as it was
                if (CancelamentoPedido())
                    return Cancelar();
            }
            vigia.Dentro([&qry] { qry->Next(); });
        }
        // The file made durable on a busy disk takes seconds: a step of its own.
        EsperarNoMotor(KVExportacao::FaseConcluir(), TMedidaMotor::mmDisco, [&out] { out.Commit(); });
    } catch (const EKVFileError& e) {
        // File errors already carry a complete message for the user, so it is passed on unchanged.
        return Falhar(e.message());
    } catch (const std::exception& e) {
        const EKVException erro =
            KVProcesso::ErroInesperado(QStringLiteral("Ocorreu um erro durante a exportação dos códigos CCO."), QString(), e);
        Falhar(erro.message());
        throw erro;
    }
    // Position holds the exact number of rows, including those after the last multiple of 50.
    NotificarFim(FSubjectInfo.Position);
    return Concluir();
}
