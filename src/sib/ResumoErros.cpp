/*
 * Fills a memory table with critique counts per code and alert type, their percentages and a
 * closing total row. Carregar picks the tables for the entity, runs one grouped query, gathers its
 * rows to learn the total, and then writes them with descriptions looked up in a catalogue held in
 * memory. LinhaTotal later recognises the closing row by its description, so both methods depend
 * on the same constant.
 */
#include "ResumoErros.h"

#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.Mascara.h"
#include "KV.System.Exceptions.h"
#include "SIB.Registro.h"

#include <QHash>
#include <cmath>

namespace {
const QString kTotal = QStringLiteral("Total");

// The critique table, the table it belongs to and their join column.
struct TTabelas
{
    QString Criticas;
    QString Registros;
    QString Chave;
};

// The origin is looked at for beneficiaries only; for movements it is ignored, so any value will
// do. The names returned are joined straight into the SQL text, which is why they come from
// literals and the register's description and not from input.
TTabelas tabelasDe(TEntidade entidade, TOrigemBeneficiario origem)
{
    if (entidade == etMovimento)
        return {QStringLiteral("MovimentoErro"), QStringLiteral("Movimento"), QStringLiteral("MovimentoID")};
    const std::optional<TSIBRegistro> r = TSIBRegistro::De(origem);
    if (!r)
        throw EKVException(QStringLiteral("Origem de beneficiários desconhecida."));
    return {r->TabelaErro, r->TabelaBeneficiario, QStringLiteral("BENEFICIARIOID")};
}

// Loaded whole into a hash so that describing the rows needs no query per code.
QHash<QString, QString> catalogo()
{
    QHash<QString, QString> mensagens;
    auto q = KVData::CreateQuery(QStringLiteral("select ErroID, MsgErro from Erro"), true);
    for (; !q->Eof(); q->Next())
        mensagens.insert(q->FieldAsString(QStringLiteral("ErroID")), q->FieldAsString(QStringLiteral("MsgErro")));
    return mensagens;
}
} // namespace

void TResumoErros::Carregar(TKVMemTable& tabela, TEntidade entidade, TOrigemBeneficiario origem) const
{
    const TParTrabalho par = Par();
    const TTabelas t = tabelasDe(entidade, origem);
    // Clearing comes first so that a reload starts from no columns. The order of the fields fixes
    // the indexes 0 to 4 that SetValue uses below; a field inserted in the middle would shift
    // them.
    tabela.Clear();
    tabela.AddField(QStringLiteral("ErroID"), QMetaType(QMetaType::QString), 5);
    tabela.AddField(QStringLiteral("Descricao"), QMetaType(QMetaType::QString), 255);
    tabela.AddField(QStringLiteral("Quantidade"), QMetaType(QMetaType::Int), 0);
    tabela.AddField(QStringLiteral("percentual"), QMetaType(QMetaType::Double), 0);
    tabela.AddField(QStringLiteral("TipoAlerta"), QMetaType(QMetaType::QString), 5);

    // Counted per code and alert type, so that a code that is both an error and a warning gives
    // two rows whose counts add up to the total.
    auto q = KVData::CreateQuery(
        QStringList{QStringLiteral("select T1.ErroID, T1.TipoAlerta, count(*) as Quantidade from ") + t.Criticas
                        + QStringLiteral(" T1"),
                    QStringLiteral(" inner join ") + t.Registros + QStringLiteral(" T2 on T1.") + t.Chave
                        + QStringLiteral(" = T2.") + t.Chave,
                    QStringLiteral(" where T2.ID_OPERADORA = :pID_OPERADORA"),
                    // Movements belong to a competence: the list this sums up shows the working one only.
                    entidade == etMovimento ? QStringLiteral(" and T2.ID_TRIMESTRE = :pID_TRIMESTRE") : QString(),
                    QStringLiteral(" group by T1.ErroID, T1.TipoAlerta order by T1.ErroID, T1.TipoAlerta")},
        false);
    q->SetParam(QStringLiteral("pID_OPERADORA"), par.Operadora);
    // Bound under the same condition that adds the clause to the statement; the two tests must
    // change together.
    if (entidade == etMovimento)
        q->SetParam(QStringLiteral("pID_TRIMESTRE"), par.Competencia);
    q->Open();
    struct TLinha
    {
        QString ErroID;
        QString TipoAlerta;
        int Quantidade;
    };
    // The rows are held back because no percentage can be worked out before the total is known.
    QList<TLinha> linhas;
    int total = 0;
    for (; !q->Eof(); q->Next()) {
        linhas.append({q->FieldAsString(QStringLiteral("ErroID")), q->FieldAsString(QStringLiteral("TipoAlerta")),
                       q->FieldAsInteger(QStringLiteral("Quantidade"))});
        total += linhas.last().Quantidade;
    }
    // Without critiques the table keeps its columns but gets no rows, not even the total. This
    // also keeps the division below from meeting a zero total, since each group counts at least
    // one critique.
    if (linhas.isEmpty())
        return;
    const QHash<QString, QString> mensagens = catalogo();
    double soma = 0;
    // Three groups of one critique each give 10000 / 3 = 3333.33, rounded to 3333 and so 33.33 per
    // row; the total row then shows 99.99, not 100.
    for (const TLinha& l : linhas) {
        // Two decimals, as shown; the total row adds the shown values.
        const double pct = std::round(l.Quantidade * 10000.0 / total) / 100.0;
        soma += pct;
        const int r = tabela.Append();
        // The mask is for display only; the catalogue is searched with the code as stored. A code
        // the catalogue does not hold gets a blank description.
        tabela.SetValue(r, 0, KVMascara::Exibir(l.ErroID, QStringLiteral("##.##;0; ")));
        tabela.SetValue(r, 1, mensagens.value(l.ErroID));
        tabela.SetValue(r, 2, l.Quantidade);
        tabela.SetValue(r, 3, pct);
        tabela.SetValue(r, 4, l.TipoAlerta);
    }
    // Code and alert type stay unset in this row.
    const int r = tabela.Append();
    tabela.SetValue(r, 1, kTotal);
    tabela.SetValue(r, 2, total);
    // Rounded again because adding binary doubles can leave a tail beyond the two decimals.
    tabela.SetValue(r, 3, std::round(soma * 100.0) / 100.0);
}

// A table without the Descricao column or a row index out of range gives false, so a caller may
// pass -1 for no selection.
bool TResumoErros::LinhaTotal(const TKVMemTable& tabela, int linha)
{
    const int c = tabela.IndexOf(QStringLiteral("Descricao"));
    return c >= 0 && linha >= 0 && linha < tabela.RowCount() && tabela.Value(linha, c).toString() == kTotal;
}
