/*
 * Reads back the store of rejected import lines: the list of lines, the original text of one, its
 * critiques and the overall totals. The list is only described, as a query for the caller to run,
 * while the other methods query the database themselves. The IMPORTAID of a listed row is the key
 * to its text and critiques. No state is kept between calls.
 */
#include "ImportaErro.Leitura.h"

#include "ErroMovimento.h"
#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.System.Strings.h"

TKVConsulta TImportaErroLeitura::ConsultaLinhas()
{
    TKVConsulta c;
    c.Campos = QStringLiteral("IMPORTAID, LINHA, ID_TIPO_MOVIMENTO, ")
               + TErroMovimento::ExpressaoProcedimento(QStringLiteral("ID_TIPO_MOVIMENTO"))
               + QStringLiteral(" as Procedimento, ID_BENEFICIARIO, CCO, NOME, CPF");
    c.Tabela = QStringLiteral("ImportaAtual");
    // IMPORTAID settles the order of rows that share a LINHA, so the list does not shift between
    // readings.
    c.Ordem << TKVChaveOrdem{QStringLiteral("LINHA"), true, false} << TKVChaveOrdem{QStringLiteral("IMPORTAID"), false, false};
    return c;
}

// Gives a null string when the id has no row. A CONTEUDOLINHA that is empty but not null is still
// the answer; only null leads to the BLOB.
QString TImportaErroLeitura::ConteudoOriginal(int ImportaID)
{
    auto q = KVData::CreateQuery(
        QStringLiteral("select CONTEUDOLINHA, CONTEUDOORIGINAL from Importa where IMPORTAID = :pImportaID"), false);
    q->SetParam(QStringLiteral("pImportaID"), ImportaID);
    q->Open();
    if (q->Eof())
        return QString();
    // A short text is kept in the row; a longer one, and every row of an older store, in the BLOB.
    if (!q->FieldIsNull(QStringLiteral("CONTEUDOLINHA")))
        return q->FieldAsString(QStringLiteral("CONTEUDOLINHA"));
    const QVariant v = q->FieldByName(QStringLiteral("CONTEUDOORIGINAL"));
    // The store writes the text as UTF-8 into a BLOB that may be binary.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

void TImportaErroLeitura::CarregarCriticas(int ImportaID, TKVMemTable& target, int& erros, int& avisos)
{
    erros = 0;
    avisos = 0;
    // A left join: a critique whose code the catalogue lacks is listed all the same.
    auto q = KVData::CreateQuery(
        QStringList{QStringLiteral("select t1.ErroID, t1.TipoAlerta, t1.ConteudoCampo, t2.ErroID as Catalogado, t2.campo, "
                                   "t2.msgerro"),
                    QStringLiteral("from ImportaCritica t1 left join erro t2 on t1.erroID = t2.ErroID"),
                    QStringLiteral("where t1.ImportaID = :pImportaID order by t1.Ordem")},
        false);
    q->SetParam(QStringLiteral("pImportaID"), ImportaID);
    q->Open();
    // The columns are added only if missing and the old rows cleared, so the same table can be
    // passed for one line after another.
    const int cTipo = target.IndexOfOrAdd(QStringLiteral("TipoAlerta"), 5);
    const int cErro = target.IndexOfOrAdd(QStringLiteral("ErroID"), 4);
    const int cDescricao = target.IndexOfOrAdd(QStringLiteral("DescricaoErro"), 400);
    target.ClearRows();
    for (; !q->Eof(); q->Next()) {
        const QString erroID = q->FieldAsString(QStringLiteral("ErroID"));
        const QString tipo = q->FieldAsString(QStringLiteral("TipoAlerta"));
        const QString conteudo = q->FieldAsString(QStringLiteral("ConteudoCampo"));
        // Code "0000" and codes absent from the catalogue have no message to show, so the
        // critique's own text stands alone. Otherwise the message comes first, then field and
        // content on a second line: field "NOME" with content "ANA" ends in "NOME: ANA".
        const bool soConteudo = erroID == QLatin1String("0000") || q->FieldIsNull(QStringLiteral("Catalogado"));
        const int r = target.Append();
        target.SetValue(r, cTipo, tipo);
        target.SetValue(r, cErro, erroID);
        target.SetValue(r, cDescricao, soConteudo ? conteudo
                                                  : q->FieldAsString(QStringLiteral("msgerro")) + QStringLiteral("\r\n")
                                                        + q->FieldAsString(QStringLiteral("campo")) + QStringLiteral(": ")
                                                        + conteudo);
        // Whatever is not "Erro" counts as a warning, so the two counts always add up to the rows
        // listed.
        if (KVString::Equals(tipo.trimmed(), QStringLiteral("Erro")))
            ++erros;
        else
            ++avisos;
    }
}

TImportaErroLeitura::TTotais TImportaErroLeitura::Totais()
{
    TTotais t;
    auto q = KVData::CreateQuery(QStringLiteral("select count(*) as quantidade from ImportaAtual"), false);
    q->Open();
    // Read before the query object is prepared again below, which replaces this result. An
    // aggregate without grouping always returns one row, so neither reading tests for the end.
    t.Linhas = q->FieldAsInteger(QStringLiteral("quantidade"));
    // Both kinds in one pass over the critiques.
    KVData::PrepareQuery(*q,
                         QStringLiteral("select coalesce(sum(iif(TipoAlerta = 'Erro', 1, 0)), 0) as erros, "
                                        "coalesce(sum(iif(TipoAlerta = 'Aviso', 1, 0)), 0) as avisos from ImportaCritica"),
                         false);
    q->Open();
    t.Erros = q->FieldAsInteger(QStringLiteral("erros"));
    t.Avisos = q->FieldAsInteger(QStringLiteral("avisos"));
    return t;
}
