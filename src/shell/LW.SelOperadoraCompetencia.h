#pragma once

#include "LW.AppInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class TKVConnection;

// The names of the operator-and-competence table of an application of the family.
class TLWTBOperadoraInfo
{
public:
    explicit TLWTBOperadoraInfo(TLWAppKey appKey);

    const QString& NomeTabela() const { return FNomeTabela; }
    // Also the names of the application variables of the working pair.
    const QString& CampoOperadoraID() const { return FCampoOperadoraID; }
    const QString& CampoCompetenciaID() const { return FCampoCompetenciaID; }
    const QString& CampoCNPJ() const { return FCampoCNPJ; }
    const QString& CampoNome() const { return FCampoNome; }

private:
    QString FNomeTabela;
    QString FCampoOperadoraID;
    QString FCampoCompetenciaID;
    QString FCampoCNPJ;
    QString FCampoNome;
};

// One pair of the list: an operator in one competence.
struct TLWOperadoraCompetenciaRow
{
    QString OperadoraID;
    QString Nome;
    QString Trimestre;
    QString CNPJ;
};

// An item of the dialog's combo boxes; "Todos" has no value.
struct TLWComboItem
{
    QString Value;
    QString Description;
};

// The radio buttons of the dialog that limit the rows shown.
enum class TLWPeriodoFiltro { Ultimos4, Ultimos8, Todos, Especificar };

// The rules of the operator and competence selection dialog, apart from its widgets: texts,
// the list of pairs, the two combo boxes, the filter, selecting and deleting a pair.
class TLWSelOperadoraCompetencia
{
public:
    explicit TLWSelOperadoraCompetencia(TLWAppKey appKey);

    TLWAppKey AppKey() const { return FAppKey; }
    const TLWTBOperadoraInfo& OperadoraInfo() const { return FLWTBOperadoraInfo; }
    // The application's word for a period ("Competência").
    const QString& DescricaoTrimestre() const { return FDescricaoTrimestre; }

    // Texts of the dialog, with "%trimestre%" replaced by the period word.
    QString Caption() const;
    QStringList HeaderLines() const;
    QString CaptionBotaoNovo() const;
    QString MensagemSelecionarVazio() const;
    static QString MensagemExcluirVazio();
    QString PerguntaExcluir(const TLWOperadoraCompetenciaRow& row) const;

    // SELECT of the pairs, ordered by operator, then most recent competence first.
    QString ListStatement() const;
    // Reads the pairs (default connection when null); database errors propagate.
    void Carregar(TKVConnection* conn = nullptr);
    void SetRows(const QList<TLWOperadoraCompetenciaRow>& rows) { FRows = rows; }
    const QList<TLWOperadoraCompetenciaRow>& Rows() const { return FRows; }

    // "Todos", then one item per operator in list order.
    QList<TLWComboItem> OperadoraItems() const;
    // "Todos", then one item per competence in order of first appearance.
    QList<TLWComboItem> TrimestreItems() const;
    // The item whose value equals value exactly; 0 ("Todos") when none does.
    static int IndexOfValue(const QList<TLWComboItem>& items, const QString& value);
    // The row of the working pair (exact match of both), else 0; -1 for an empty list.
    int IndexOfPair(const QString& operadoraID, const QString& trimestre) const;

    // The filter expression of the list (empty values stand for "Todos").
    static QString FilterExpression(const QString& operadora, TLWPeriodoFiltro periodo, const QString& trimestre);
    // Indices of the rows the grid shows.
    QList<int> FilteredRows(const QString& operadora, TLWPeriodoFiltro periodo, const QString& trimestre) const;

    // Makes the pair the working one (application variables) and stores it in Opcao.
    void Selecionar(const TLWOperadoraCompetenciaRow& row, TKVConnection* conn = nullptr) const;
    // Deletes the pair from the table; true when it was the working pair.
    bool Excluir(const TLWOperadoraCompetenciaRow& row, TKVConnection* conn = nullptr) const;

private:
    QString Replaced(const QString& text) const;
    bool WordIsTrimestre() const;

    TLWAppKey FAppKey;
    TLWTBOperadoraInfo FLWTBOperadoraInfo;
    QString FDescricaoTrimestre;
    QList<TLWOperadoraCompetenciaRow> FRows;
};
