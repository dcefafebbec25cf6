#include "ExportaCCORPX.h"

#include <QDir>
#include <QFileInfo>

#include "Exporta.Comum.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

namespace {
constexpr int kNotifyEvery = 50;
}

QString TExportaCCORPX::NomeArquivoFinal(const QString& nomeArquivo)
{
    if (!nomeArquivo.contains(QLatin1String(".csv")) && !nomeArquivo.contains(QLatin1String(".txt")))
        return nomeArquivo + QStringLiteral(".csv");
    return nomeArquivo;
}

QString TExportaCCORPX::Linha(const QString& idBeneficiario, const QString& cco)
{
    // a longer value is written whole: the next field then starts later
    return idBeneficiario.leftJustified(30, QLatin1Char(' ')) + cco.leftJustified(12, QLatin1Char(' '));
}

bool TExportaCCORPX::Execute(const QString& nomeArquivo)
{
    FSubjectInfo.Position = 0;
    const QString nome = NomeArquivoFinal(nomeArquivo);
    if (!QFileInfo(nome).absoluteDir().exists())
        throw EKVFileError(QStringLiteral("Nome do Arquivo informado não existe !") + QStringLiteral("\r\n\r\n") + nomeArquivo);

    const QString operadora = KVApp->GetVar(QStringLiteral("id_operadora")).toString();
    {
        auto count = KVData::CreateQuery();
        count->SQL() << QStringLiteral("select Count(*) as qtd from rpx_incluidos where id_operadora = :pid_operadora");
        count->SetParam(QStringLiteral("pid_operadora"), operadora);
        count->Open();
        FSubjectInfo.Max = count->FieldAsInteger(QStringLiteral("qtd"));
    }

    TKVExportaLinhas out(nome);
    if (!out.Open())
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(nome, out.ErrorString()));

    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral(" select ID_BENEFICIARIO, CCO from rpx_incluidos where id_operadora = :pid_operadora");
    qry->SetParam(QStringLiteral("pid_operadora"), operadora);
    qry->Open();
    NotifyObservers();
    while (!qry->Eof()) {
        out.WriteLine(Linha(qry->FieldAsString(QStringLiteral("ID_BENEFICIARIO")), qry->FieldAsString(QStringLiteral("CCO"))));
        ++FSubjectInfo.Position;
        if (FSubjectInfo.Position % kNotifyEvery == 0) {
            NotifyObservers();
            if (FSubjectInfo.UserCanceled)
                return false;
        }
        qry->Next();
    }
    out.Commit();
    NotifyObservers();
    return true;
}
