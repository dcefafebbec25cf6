/*
 * Fills the derived fields of a generic record from its own columns and a list of plans supplied
 * by the caller.
 */
#include "GenericoDAL.h"

#include "KV.System.Date.h"
#include "KV.System.Strings.h"

void TGenericoDAL::ObterInformacoesAdicionais(const std::vector<TPlanoModel>& dsPlanos, TGenericoModel& Model) const
{
    Model.TipoMovimento = TTipoMovimento::ProcedimentoFromCodigo(Model.ID_TIPO_MOVIMENTO);

    Model.ExistePlano = false;
    Model.TipoContratacao = tcIndefinido;
    const bool semSCPA = KVString::Empty(Model.SCPA);
    const bool semRPS = KVString::Empty(Model.RPS);
    // The flags differ only when exactly one number is filled. An empty SCPA with RPS "123"
    // searches for type "RPS", number "123"; otherwise the defaults above stay.
    if (semSCPA != semRPS) {
        const QString tipo = semSCPA ? QStringLiteral("RPS") : QStringLiteral("SCPA");
        const QString numero = semSCPA ? Model.RPS : Model.SCPA;
        for (const TPlanoModel& p : dsPlanos) {
            if (p.TIPO_PLANO.compare(tipo, Qt::CaseInsensitive) == 0 && p.ID_PLANO.compare(numero, Qt::CaseInsensitive) == 0) {
                Model.ExistePlano = true;
                // A plan with any other contract type still counts as existing but leaves
                // tcIndefinido.
                if (p.ID_TIPO_CONTRATACAO == 1)
                    Model.TipoContratacao = tcIndividual;
                else if (p.ID_TIPO_CONTRATACAO == 2 || p.ID_TIPO_CONTRATACAO == 3)
                    Model.TipoContratacao = tcColetivo;
                break;
            }
        }
    }

    Model.TipoBeneficiario = Model.ID_RELACAO_DEPENDENCIA == 1 ? tbTitular : tbDependenteMaior18;
    // Without a birth date Idade keeps its previous value, 0 in a new record.
    if (!KVDate::Empty(Model.DATA_NASCIMENTO))
        Model.Idade = KVDate::CalcularIdade(Model.DATA_NASCIMENTO);
}
