/*
 * Builds a table of 17 columns that shows the level of each catalogue field for five movement
 * kinds in three situations. The rows come first, from the Erro table; a second pass then asks one
 * TSIBIN55 object for the levels and writes their codes by column position. Column names and
 * values meet only through their order, so the two name lists and the evaluation loop must change
 * together.
 */
#include "SIB.IN55.Tabela.h"

#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.System.Date.h"
#include "SIB.IN55.h"

#include <QDate>

const QList<QString>& TSIBIN55Tabela::Prefixos()
{
    // Same order as the tipos array in Preencher; a swap here alone would put levels under the
    // wrong heading.
    static const QList<QString> prefixos{QStringLiteral("Inclusao"), QStringLiteral("Retificacao"),
                                         QStringLiteral("MContratual"), QStringLiteral("Cancelamento"),
                                         QStringLiteral("Reativacao")};
    return prefixos;
}

const QList<QString>& TSIBIN55Tabela::Situacoes()
{
    static const QList<QString> situacoes{QStringLiteral("Titular"), QStringLiteral("DPMaior18"),
                                          QStringLiteral("DPMenor18")};
    return situacoes;
}

void TSIBIN55Tabela::Preencher(TKVMemTable& tabela, TDate hoje)
{
    const QMetaType texto(QMetaType::QString);
    // Emptied first: filling again (a page shown twice) never doubles the rows.
    tabela.Clear();
    tabela.AddField(QStringLiteral("CampoID"), texto, 2);
    tabela.AddField(QStringLiteral("NomeCampo"), texto, 100);
    for (const QString& prefixo : Prefixos())
        for (const QString& situacao : Situacoes())
            tabela.AddField(prefixo + situacao, texto, 2);

    auto qry = KVData::CreateQuery(QStringList{QStringLiteral("Select distinct(Campo), substring(ErroID from 1 for 2) as CampoID"),
                                               QStringLiteral("from Erro where (ErroID < :pErroIDFim and ErroID >= :pErroIDINI) "
                                                              "order by ErroID")},
                                   false);
    // The bounds are compared as text and the upper one is excluded, so a code starting with "89"
    // is in and "90" is out.
    qry->SetParam(QStringLiteral("pErroIDFim"), QStringLiteral("90"));
    qry->SetParam(QStringLiteral("pErroIDINI"), QStringLiteral("01"));
    qry->Open();
    for (; !qry->Eof(); qry->Next()) {
        const int r = tabela.Append();
        tabela.SetValue(r, 0, qry->FieldAsString(QStringLiteral("CampoID")));
        tabela.SetValue(r, 1, qry->FieldAsString(QStringLiteral("Campo")));
    }
    qry->Close();

    TSIBIN55 in55;
    in55.SetDataAtual(hoje);
    TDate adulto = 0;
    // A fixed birth date that stands for an adult: the matrix asks for an age above 18, so it
    // suits a hoje well after 2009.
    KVDate::TryEncodeDate(1991, 1, 1, adulto);
    const TDate dia = hoje != 0 ? hoje : KVDate::FromQDate(QDate::currentDate());
    const TProcedimento tipos[] = {ptInclusao, ptRetificacao, ptMudancaContratual, ptCancelamento, ptReativacao};
    for (int r = 0; r < tabela.RowCount(); ++r) {
        const std::optional<TSIBCampo> campo = TSIBIN55::CampoPorNumero(tabela.Value(r, 0).toString());
        // A number without a matrix row, such as "33", keeps its level cells unset.
        if (!campo)
            continue;
        // Levels start after CampoID and NomeCampo, three per kind: Cancelamento for DPMaior18 is
        // 2 + 3 * 3 + 1 = 12. For field "04" the Inclusao cells become O, O and R.
        int coluna = 2;
        for (const TProcedimento tipo : tipos) {
            in55.AvaliarPreenchimento(tipo, true, adulto);
            tabela.SetValue(r, coluna++, TSIBIN55::CodigoNivel(in55.Nivel(*campo)));
            in55.AvaliarPreenchimento(tipo, false, adulto);
            tabela.SetValue(r, coluna++, TSIBIN55::CodigoNivel(in55.Nivel(*campo)));
            in55.AvaliarPreenchimento(tipo, false, dia);
            tabela.SetValue(r, coluna++, TSIBIN55::CodigoNivel(in55.Nivel(*campo)));
        }
    }
}
