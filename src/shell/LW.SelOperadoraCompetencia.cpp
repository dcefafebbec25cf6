/*
 * Keeps the list of operator and period pairs of one table, filters it for display, and puts a
 * pair in force or deletes it. The application key given to the constructor settles the table and
 * column names from which the statements are built. Carregar fills FRows, and the combo items, the
 * pair lookup and the filtered rows all work on that list without touching the database. Row
 * numbers handed out are positions in FRows and hold only until the next load. Selecionar and
 * Excluir leave FRows as it is, so a deleted pair stays listed until Carregar runs again.
 */
#include "LW.SelOperadoraCompetencia.h"

#include "Dominio.ParTrabalho.h"
#include "KV.Data.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"

namespace {
const char* const kLineBreak = "\r\n";

// The descending period within each operator is relied on by FilteredRows, whose limits take rows
// from the top.
const char* const kListTemplate = "select %OperadoraID% as OperadoraID, %NomeOperadora%, %Trimestre% as Trimestre, "
                                  "%cnpj%%cnpjcomplemento% from %tabela% order by %OperadoraID%, %Trimestre% desc";

// Makes an SQL-style text literal by doubling inner quotes: D'Or becomes 'D''Or'. Works on a copy
// because QString::replace changes the string in place.
QString quoted(const QString& value)
{
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TLWTBOperadoraInfo::TLWTBOperadoraInfo(TLWAppKey appKey)
{
    if (appKey == TLWAppKey::lwkSIB) {
        FNomeTabela = QStringLiteral("Operadora");
        FCampoOperadoraID = QStringLiteral("id_operadora");
        FCampoCompetenciaID = QStringLiteral("id_trimestre");
        FCampoCNPJ = QStringLiteral("CNPJ");
        FCampoNome = QStringLiteral("Nome");
    }
}

TLWSelOperadoraCompetencia::TLWSelOperadoraCompetencia(TLWAppKey appKey)
    : FAppKey(appKey), FLWTBOperadoraInfo(appKey), FDescricaoTrimestre(TLWAppInfo(appKey).CompetenciaTexto())
{
}

// Decides the grammatical gender of the texts: "trimestre" is masculine, the alternative
// "competência" feminine.
bool TLWSelOperadoraCompetencia::WordIsTrimestre() const
{
    return KVString::Equals(FDescricaoTrimestre, QStringLiteral("trimestre"));
}

QString TLWSelOperadoraCompetencia::Replaced(const QString& text) const
{
    QString result = text;
    return result.replace(QStringLiteral("%trimestre%"), FDescricaoTrimestre, Qt::CaseInsensitive);
}

QString TLWSelOperadoraCompetencia::Caption() const
{
    return Replaced(QStringLiteral("Selecionar Operadora e %trimestre%"));
}

QStringList TLWSelOperadoraCompetencia::HeaderLines() const
{
    return {Replaced(QStringLiteral("Para adicionar um novo %trimestre%, clique em Novo.<br>")),
            Replaced(QStringLiteral("Para excluir um %trimestre%, selecione-o e clique em Excluir.<br>")),
            Replaced(QStringLiteral("Para alternar para um %trimestre%, selecione-o e clique em Selecionar, ou dê um "
                                    "duplo clique sobre o mesmo"))};
}

QString TLWSelOperadoraCompetencia::CaptionBotaoNovo() const
{
    // The ampersand marks the keyboard shortcut letter, N in both forms.
    return WordIsTrimestre() ? QStringLiteral("&Novo") : QStringLiteral("&Nova");
}

QString TLWSelOperadoraCompetencia::MensagemSelecionarVazio() const
{
    return QStringLiteral("Selecione a Operadora e ")
           + (WordIsTrimestre() ? QStringLiteral("o trimestre.") : QStringLiteral("a competência."))
           + QStringLiteral(" com os quais deseja Trabalhar !");
}

QString TLWSelOperadoraCompetencia::MensagemExcluirVazio()
{
    return QStringLiteral("Não existe nenhum Trimestre/Operadora para Excluir.");
}

QString TLWSelOperadoraCompetencia::PerguntaExcluir(const TLWOperadoraCompetenciaRow& row) const
{
    return QStringLiteral("Deseja excluir a Operadora / ")
           + (WordIsTrimestre() ? QStringLiteral("Trimestre.") : QStringLiteral("Competência.")) + QStringLiteral(" ? ")
           + QLatin1String(kLineBreak) + QLatin1String(kLineBreak) + QStringLiteral("Nome: ") + row.Nome
           + QLatin1String(kLineBreak) + QStringLiteral("Trimestre: ")
           + KVString::FormatMask(row.Trimestre, TFormatMask::fmTrimestre);
}

QString TLWSelOperadoraCompetencia::ListStatement() const
{
    // For lwkSIB the result is "select id_operadora as OperadoraID, Nome, id_trimestre as
    // Trimestre, CNPJ from Operadora order by id_operadora, id_trimestre desc". The match is
    // case-sensitive, so the markers must be spelt as in the template.
    QString sql = QString::fromLatin1(kListTemplate);
    sql.replace(QStringLiteral("%OperadoraID%"), FLWTBOperadoraInfo.CampoOperadoraID());
    sql.replace(QStringLiteral("%NomeOperadora%"), FLWTBOperadoraInfo.CampoNome());
    sql.replace(QStringLiteral("%Trimestre%"), FLWTBOperadoraInfo.CampoCompetenciaID());
    // No complement column is used, which leaves the CNPJ column under its plain name, the one
    // Carregar reads it by.
    sql.replace(QStringLiteral("%cnpjcomplemento%"), QString());
    sql.replace(QStringLiteral("%cnpj%"), FLWTBOperadoraInfo.CampoCNPJ());
    sql.replace(QStringLiteral("%tabela%"), FLWTBOperadoraInfo.NomeTabela());
    return sql;
}

void TLWSelOperadoraCompetencia::Carregar(TKVConnection* conn)
{
    // Emptied before the query runs, so a failed load leaves no rows of an earlier one behind.
    FRows.clear();
    auto qry = KVData::CreateQuery(ListStatement(), true, conn);
    for (; !qry->Eof(); qry->Next())
        FRows.append({qry->FieldAsString(QStringLiteral("OperadoraID")),
                      qry->FieldAsString(FLWTBOperadoraInfo.CampoNome()),
                      qry->FieldAsString(QStringLiteral("Trimestre")),
                      qry->FieldAsString(FLWTBOperadoraInfo.CampoCNPJ())});
}

QList<TLWComboItem> TLWSelOperadoraCompetencia::OperadoraItems() const
{
    QList<TLWComboItem> items{{QString(), QStringLiteral("Todos")}};
    QStringList seen;
    for (const TLWOperadoraCompetenciaRow& row : FRows) {
        // An operator has one row per period but gets a single item, labelled with the name found
        // in its first row.
        if (seen.contains(row.OperadoraID))
            continue;
        seen.append(row.OperadoraID);
        items.append({row.OperadoraID, QStringLiteral("<")
                                           + KVString::FormatMask(row.OperadoraID, TFormatMask::fmRegistroANS)
                                           + QStringLiteral("> ") + row.Nome});
    }
    return items;
}

QList<TLWComboItem> TLWSelOperadoraCompetencia::TrimestreItems() const
{
    // Periods follow in order of first appearance in FRows: rows A/3, A/1, B/3, B/2 give 3, 1, 2.
    QList<TLWComboItem> items{{QString(), QStringLiteral("Todos")}};
    QStringList seen;
    for (const TLWOperadoraCompetenciaRow& row : FRows) {
        if (seen.contains(row.Trimestre))
            continue;
        seen.append(row.Trimestre);
        items.append({row.Trimestre, KVString::FormatMask(row.Trimestre, TFormatMask::fmTrimestre)});
    }
    return items;
}

int TLWSelOperadoraCompetencia::IndexOfValue(const QList<TLWComboItem>& items, const QString& value)
{
    for (int i = 1; i < items.size(); ++i)
        if (items.at(i).Value == value)
            return i;
    return 0;
}

// Gives -1 only for an empty list. A pair that is not there gives 0, the first row, so 0 does not
// prove that the pair exists.
int TLWSelOperadoraCompetencia::IndexOfPair(const QString& operadoraID, const QString& trimestre) const
{
    if (FRows.isEmpty())
        return -1;
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows.at(i).OperadoraID == operadoraID && FRows.at(i).Trimestre == trimestre)
            return i;
    return 0;
}

// The text form of the conditions FilteredRows applies: operator 12 and period 34 give
// "OperadoraID = '12' and Trimestre = '34'", and no restriction gives an empty string. The
// Ultimos4 and Ultimos8 limits cannot be read from it. Keep both methods in step.
QString TLWSelOperadoraCompetencia::FilterExpression(const QString& operadora, TLWPeriodoFiltro periodo,
                                                     const QString& trimestre)
{
    QString filter;
    if (!operadora.isEmpty())
        filter = QStringLiteral("OperadoraID = ") + quoted(operadora);
    if (periodo == TLWPeriodoFiltro::Especificar && !trimestre.isEmpty()) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += QStringLiteral("Trimestre = ") + quoted(trimestre);
    }
    return filter;
}

QList<int> TLWSelOperadoraCompetencia::FilteredRows(const QString& operadora, TLWPeriodoFiltro periodo,
                                                    const QString& trimestre) const
{
    // A period passed along with another filter mode is ignored, as is an empty one under
    // Especificar.
    const bool porTrimestre = periodo == TLWPeriodoFiltro::Especificar && !trimestre.isEmpty();
    QList<int> rows;
    for (int i = 0; i < FRows.size(); ++i) {
        if (!operadora.isEmpty() && FRows.at(i).OperadoraID != operadora)
            continue;
        if (porTrimestre && FRows.at(i).Trimestre != trimestre)
            continue;
        rows.append(i);
    }
    // The limit counts rows left after the operator filter, and -1 means no limit. With one
    // operator chosen and 6 rows, Ultimos4 keeps its 4 latest periods and Ultimos8 keeps all 6.
    const int limit = periodo == TLWPeriodoFiltro::Ultimos8 ? 8 : periodo == TLWPeriodoFiltro::Ultimos4 ? 4 : -1;
    if (limit >= 0 && rows.size() > limit)
        rows = rows.mid(0, limit);
    return rows;
}

void TLWSelOperadoraCompetencia::Selecionar(const TLWOperadoraCompetenciaRow& row, TKVConnection* conn) const
{
    // The variables carry the column names, for lwkSIB id_operadora and id_trimestre, the same two
    // Excluir looks for.
    TKVApplication::GetInstance()->SetVar(FLWTBOperadoraInfo.CampoOperadoraID(), row.OperadoraID);
    TKVApplication::GetInstance()->SetVar(FLWTBOperadoraInfo.CampoCompetenciaID(), row.Trimestre);

    // The settings row follows the pair and is never doubled: start-up restores the pair from it.
    TOpcaoDAL::GravarUltimaOperadoraTrimestre(row.OperadoraID, row.Trimestre, conn);
}

bool TLWSelOperadoraCompetencia::Excluir(const TLWOperadoraCompetenciaRow& row, TKVConnection* conn) const
{
    // Table and column names cannot be bound as parameters, so they are joined into the text,
    // while the pair's values are bound. Passing false leaves the execution to ExecSQL, after the
    // parameters are set.
    auto stmt = KVData::CreateQuery(QStringLiteral("delete from ") + FLWTBOperadoraInfo.NomeTabela()
                                        + QStringLiteral(" where ") + FLWTBOperadoraInfo.CampoOperadoraID()
                                        + QStringLiteral(" = :pOperadoraID and ")
                                        + FLWTBOperadoraInfo.CampoCompetenciaID()
                                        + QStringLiteral(" = :pTrimestreID"),
                                    false, conn);
    stmt->SetParam(QStringLiteral("pOperadoraID"), row.OperadoraID);
    stmt->SetParam(QStringLiteral("pTrimestreID"), row.Trimestre);
    stmt->ExecSQL();
    // Before the first selection there is no pair in force, so none is the one deleted.
    const bool selecionado = KVApp && KVApp->HasVar(QStringLiteral("id_operadora")) && KVApp->HasVar(QStringLiteral("id_trimestre"));
    // Tells whether the deleted pair was the one in force, not whether a row was removed. The
    // variables still hold that pair afterwards, so on true the caller has to see to another
    // selection. DaSelecao is reached only when both variables exist.
    return selecionado && TParTrabalho::DaSelecao() == TParTrabalho{row.OperadoraID, row.Trimestre};
}
