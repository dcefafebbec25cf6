#include "BeneficiarioValidaSituacaoDivergente.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario.Erro.Comum.h"
#include "Beneficiario_ANS.Entity.h"
#include "BeneficiarioValidaDivergente.Leitor.h"
#include "KV.Data.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"

namespace {

QString Estado(const QString& situacao)
{
    return situacao.trimmed() == QLatin1String("1") ? QStringLiteral("Ativo") : QStringLiteral("Cancelado");
}

} // namespace

TBeneficiarioValidaSituacaoDivergente::TBeneficiarioValidaSituacaoDivergente(TOrigemBeneficiario origem)
    : FOrigem(origem)
{
}

TBeneficiarioValidaSituacaoDivergente::TBeneficiarioValidaSituacaoDivergente(TOrigemBeneficiario origem,
                                                                             int BeneficiarioID)
    : FOrigem(origem), FBeneficiarioID(BeneficiarioID), FParcial(true)
{
}

bool TBeneficiarioValidaSituacaoDivergente::Validar()
{
    FSubjectInfo.VarText = QStringLiteral("0");
    NotifyObservers();
    if (FOrigem != obOPS && FOrigem != obANS)
        throw EKVException(QStringLiteral("Não foi infomado a origem do beneficiário (OPS ou ANS)"));
    const bool ops = FOrigem == obOPS;
    const QString fonte = ops ? QStringLiteral("Beneficiario") : QStringLiteral("Beneficiario_ANS");
    const QString contraparte = ops ? QStringLiteral("Beneficiario_ANS") : QStringLiteral("Beneficiario");
    const QString tabelaErro = ops ? QStringLiteral("BeneficiarioErro") : QStringLiteral("BeneficiarioANSErro");
    const QString chaveErro = ops ? QStringLiteral("BeneficiarioErroID") : QStringLiteral("BeneficiarioANSErroID");
    const QString chave = campoChave == ccID_Beneficiario ? QStringLiteral("ID_Beneficiario") : QStringLiteral("CCO");
    const QString operadora = TKVApplication::GetInstance()->GetVar(QStringLiteral("id_operadora")).toString();
    const QString rotuloFonte = ops ? QStringLiteral("Operadora") : QStringLiteral("Arquivo de Conferência");
    const QString rotuloOutro = ops ? QStringLiteral("Arquivo de Conferência") : QStringLiteral("Operadora");

    KVData::CreateQuery(QStringLiteral("delete from ") + tabelaErro, false)->ExecSQL();
    {
        auto q = KVData::CreateQuery();
        q->SQL() << QStringLiteral("Update ") + fonte + QStringLiteral(" set TemErro = :pTemErro where id_operadora = :pID_Operadora");
        q->SetParam(QStringLiteral("pTemErro"), QStringLiteral("N"));
        q->SetParam(QStringLiteral("pID_Operadora"), operadora);
        q->ExecSQL();
    }
    int erroID = KVData::GetNextId(tabelaErro, chaveErro);

    QString filtro;
    QVariantList valores{operadora};
    if (FParcial) {
        filtro = QStringLiteral(" and BeneficiarioID = ?");
        valores << FBeneficiarioID;
    }
    {
        auto total = KVData::CreateQuery();
        total->SQL() << QStringLiteral("Select count(BeneficiarioID) as qtdTotal from ") + fonte
                            + QStringLiteral(" where id_operadora = :pID_Operadora")
                            + (FParcial ? QStringLiteral(" and BeneficiarioID = :pBeneficiarioID") : QString());
        total->SetParam(QStringLiteral("pID_Operadora"), operadora);
        if (FParcial)
            total->SetParam(QStringLiteral("pBeneficiarioID"), FBeneficiarioID);
        total->Open();
        FSubjectInfo.Max = total->FieldAsInteger(QStringLiteral("qtdTotal"));
    }
    FSubjectInfo.Position = 0;

    const QStringList colunas{QStringLiteral("Situacao")};
    TLeitorRegistroOrdenado origem(fonte, chave, colunas, filtro, valores);
    std::unique_ptr<TLeitorRegistroOrdenado> outro;
    bool outroTem = false;
    if (!FParcial) {
        outro = std::make_unique<TLeitorRegistroOrdenado>(contraparte, chave, colunas, QString(), QVariantList{operadora});
        outroTem = outro->Proximo();
    }
    bool divergente = false;
    std::vector<KVBeneficiarioErroComum::TLinha> pendentes;
    QStringList marcados;
    const auto gravar = [&] {
        KVBeneficiarioErroComum::SalvarLista(tabelaErro, chaveErro, pendentes);
        pendentes.clear();
        KVEnvironment::GCCollector();
        for (qsizetype i = 0; i < marcados.size(); i += 50) {
            const QStringList grupo = marcados.mid(i, 50);
            if (ops)
                TBeneficiarioDAL().SalvarListaTemErro(grupo);
            else
                TBeneficiario_ANSDAL().SalvarListaTemErro(grupo);
        }
        marcados.clear();
    };
    while (origem.Proximo()) {
        const QString k = origem.Chave();
        if (FParcial) {
            outro = std::make_unique<TLeitorRegistroOrdenado>(contraparte, chave, colunas,
                                                              QStringLiteral(" and ") + chave + QStringLiteral(" = ?"),
                                                              QVariantList{operadora, k});
            outroTem = outro->Proximo();
        }
        const bool achou = !k.trimmed().isEmpty() && KVAvancarAte(*outro, outroTem, k);
        if (!achou && FParcial) {
            FBeneficiarioEncontrado = false;
            KVDominioMensagem::Aviso(QStringLiteral("O Beneficiário não foi encontrado ")
                                         + (ops ? QStringLiteral("no Arquivo de Conferência") : QStringLiteral("nos Beneficiários")),
                                     QStringLiteral("Beneficiário não encontrado"));
        }
        if (achou) {
            const QString a = origem.Valor(0).toString().trimmed();
            const QString b = outro->Valor(0).toString().trimmed();
            if (a.compare(b, Qt::CaseInsensitive) != 0) {
                divergente = true;
                marcados << QString::number(origem.BeneficiarioID());
                pendentes.push_back({erroID++, origem.BeneficiarioID(), QStringLiteral("9833"),
                                     rotuloFonte + QStringLiteral(": ") + Estado(a) + QStringLiteral("     ") + rotuloOutro
                                         + QStringLiteral(": ") + Estado(b),
                                     QStringLiteral("Erro")});
            }
        }
        ++FSubjectInfo.Position;
        FSubjectInfo.VarText = KVFormatarContagem(FSubjectInfo.Position);
        if (FSubjectInfo.UserCanceled)
            return false;
        if (FSubjectInfo.Position % 300 == 0) {
            NotifyObservers();
            KVEnvironment::GCCollector();
        }
        if (pendentes.size() >= 300)
            gravar();
    }
    gravar();
    NotifyObservers();
    return !divergente;
}
