/*
 * Reads the critiques stored for one beneficiary register. The constructor turns the origin into a
 * TSIBRegistro, whose table and key names are spliced into the statements, so the same code serves
 * both registers. ConsultaBeneficiarios only describes the list of marked beneficiaries, limited
 * to the working operator; CarregarErros and TemCritica then query the error table by beneficiary
 * id alone.
 */
#include "ErroBeneficiario.h"

#include "KV.Data.Coluna.h"
#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

namespace {
// Called from the constructor's initialiser list, so an unknown origin throws before any object
// exists and FRegistro is always filled.
TSIBRegistro registroDe(TOrigemBeneficiario origem)
{
    const std::optional<TSIBRegistro> r = TSIBRegistro::De(origem);
    if (!r)
        throw EKVException(QStringLiteral("Origem de beneficiários desconhecida."));
    return *r;
}

} // namespace

TErroBeneficiario::TErroBeneficiario(TParTrabalho par, TOrigemBeneficiario origem)
    : TComParTrabalho(std::move(par)), FRegistro(registroDe(origem))
{
}

TKVConsulta TErroBeneficiario::ConsultaBeneficiarios(const QString& situacao, int BeneficiarioID) const
{
    TKVConsulta c;
    c.Campos = QStringLiteral("BeneficiarioID, cco, nome, cpf, id_beneficiario");
    c.Tabela = FRegistro.TabelaBeneficiario;
    c.Condicoes << QStringLiteral("id_operadora = :pID_operadora") << QStringLiteral("TemErro = :pTemErro");
    c.Parametros.insert(QStringLiteral("pID_operadora"), Par().Operadora);
    c.Parametros.insert(QStringLiteral("pTemErro"), QStringLiteral("S"));
    // Blank text means no filter. A value too wide for the column instead empties the list through
    // "1 = 0"; merely skipping the condition would show every situation.
    const QString sit = situacao.trimmed();
    if (!sit.isEmpty()) {
        // A value wider than the column equals no row, and the engine would refuse it as a parameter.
        if (KVColuna::Cabe(sit, KVColuna::Largura(FRegistro.TabelaBeneficiario, QStringLiteral("SITUACAO")))) {
            c.Condicoes << QStringLiteral("situacao = :pSituacao");
            c.Parametros.insert(QStringLiteral("pSituacao"), sit);
        } else
            c.Condicoes << QStringLiteral("1 = 0");
    }
    // Zero and negative ids mean all beneficiaries.
    if (BeneficiarioID > 0) {
        c.Condicoes << QStringLiteral("BeneficiarioID = :pBeneficiarioID");
        c.Parametros.insert(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    }
    // The first condition makes the operator the same in every row, so naming it as fixed does not
    // alter the order by name.
    c.ColunasFixas << QStringLiteral("id_operadora");
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true,
                             KVColuna::SemCaixa(FRegistro.TabelaBeneficiario, QStringLiteral("NOME"))}
            << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    return c;
}

void TErroBeneficiario::CarregarErros(int BeneficiarioID, TKVMemTable& target, int& QtdErro, int& QtdAviso) const
{
    QtdErro = 0;
    QtdAviso = 0;
    // The left join keeps critiques whose code is not in Erro; Catalogado is null for those, which
    // is how the loop below recognises them.
    auto qry = KVData::CreateQuery(
        QStringList{QStringLiteral("select t2.ErroID as Catalogado, t2.MsgErro, t2.campo, t1.ConteudoCampo, t1.TipoAlerta, "
                                   "t1.erroid"),
                    QStringLiteral(" from ") + FRegistro.TabelaErro
                        + QStringLiteral(" t1 left join Erro t2 on t1.ERROID = t2.ErroID"),
                    QStringLiteral(" where t1.beneficiarioID = :pBeneficiarioID order by t1.") + FRegistro.ChaveErro},
        false);
    qry->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    qry->Open();
    const int cErro = target.IndexOfOrAdd(QStringLiteral("ErroID"), 5);
    const int cTipo = target.IndexOfOrAdd(QStringLiteral("TipoAlerta"), 6);
    const int cDescricao = target.IndexOfOrAdd(QStringLiteral("DescricaoCampo"), 400);
    // Cleared only after the query has opened, so a failing query leaves the previous rows in
    // place, although both counters are already zero.
    target.ClearRows();
    for (; !qry->Eof(); qry->Next()) {
        const QString tipo = qry->FieldAsString(QStringLiteral("TipoAlerta"));
        const QString conteudo = qry->FieldAsString(QStringLiteral("ConteudoCampo"));
        const int r = target.Append();
        target.SetValue(r, cErro, qry->FieldAsString(QStringLiteral("erroid")));
        target.SetValue(r, cTipo, tipo);
        // Tests the joined key and not the message, so a catalogued code with an empty message
        // still gets the line break before its content.
        target.SetValue(r, cDescricao, qry->FieldIsNull(QStringLiteral("Catalogado"))
                                           ? conteudo
                                           : qry->FieldAsString(QStringLiteral("MsgErro")) + QStringLiteral("\r\n") + conteudo);
        // Trimmed so that padding does not prevent a match. A critique of another type is listed
        // but not counted, so the two counters may add up to less than the rows.
        if (KVString::Equals(tipo.trimmed(), QStringLiteral("Erro")))
            ++QtdErro;
        else if (KVString::Equals(tipo.trimmed(), QStringLiteral("Aviso")))
            ++QtdAviso;
    }
}

bool TErroBeneficiario::TemCritica(int BeneficiarioID, const QString& erroID) const
{
    auto q = KVData::CreateQuery(QStringLiteral("select count(*) as QTD from ") + FRegistro.TabelaErro
                                     + QStringLiteral(" where BeneficiarioID = :pID and ErroID = :pErro"),
                                 false);
    q->SetParam(QStringLiteral("pID"), BeneficiarioID);
    q->SetParam(QStringLiteral("pErro"), erroID);
    q->Open();
    // A count without grouping returns one row even when nothing matches, so the number decides
    // and not the presence of a row.
    return !q->Eof() && q->FieldAsInteger(QStringLiteral("QTD")) > 0;
}
