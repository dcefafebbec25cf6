#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Consulta.h"
#include "KV.ItemCombo.h"
#include "Movimento.Base.Entity.h"

// What the regulator's copy says of the beneficiary of a CCO: shown beside the movements that
// carry only the CCO (kinds 3 to 5).
struct TMovimentoDadosCopia
{
    QString ID_Beneficiario;
    QString Nome;
    QString CPF;
};

// The movements' own queries, always for the pair's operator and competence (Par(), bound
// as text). A movement is deleted with its critique rows (MovimentoErro), in
// one transaction.
class TMovimentoDAL : public TMovimentoBaseDAL, public TComParTrabalho
{
public:
    explicit TMovimentoDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool Delete(const QVariant& key) override;
    bool DeleteAll() override;
    int GetQtdApontamento();
    // 0 when none.
    int GetQtdApontamentoPorMovimento(const QString& idTipoMovimento);
    // Every movement of the working operator and competence, all kinds, with their critiques,
    // in chunks with aCadaLote between them (rows done so far; false cancels). False, with
    // everything rolled back, when cancelled.
    bool ExcluirTodoMovimento(const std::function<bool(qint64 feitas)>& aCadaLote = {});
    // The movements of those kinds ("1" to "5") of the working operator and competence, with
    // their critiques, in one transaction (chunks and cancel as above). No kind deletes nothing.
    bool ExcluirMovimentoTipos(const QStringList& tipos, const std::function<bool(qint64 feitas)>& aCadaLote = {});
    // These movements (by MovimentoID) with their critiques, all or none: one transaction,
    // rolled back and thrown (EKVDatabaseError) on any failure.
    bool ExcluirMovimentos(const QVariantList& ids);
    // The pair's operator's rows of the regulator's copy for these CCOs, read in one statement
    // (for up to kMaxCCOPorLeitura distinct CCOs, a page of a movement list); a CCO held twice
    // there gives its first row by id, as the period report prints it. CCOs the copy lacks are
    // absent. Database errors are thrown.
    QHash<QString, TMovimentoDadosCopia> DadosDaCopia(const QStringList& ccos) const;
    // Firebird takes at most 1,500 values in an IN list.
    static constexpr int kMaxCCOPorLeitura = 1000;
    // The movement kinds of table TB_Tipo_movimento in code order: the description, and the
    // code as text without blanks. Throws EKVDatabaseError.
    static TKVItensCombo TiposMovimento();
};

// The movements' rules: the critique rules through the rule engine, the reset of a model for
// the next imported line, the kind codes and the import layouts.
//
// The layouts are the column orders of the movement CSV file, one per kind, the order in which
// the files in use are written: they serve both to check a line and to store it
// (KVEntityGenerico::AtribuirPorLayout). The rectification line ends with the dependency
// relation and then the CAEPF; the contractual-change line carries the relation, the holder's
// code and the CAEPF in its positions 11 to 13. In kinds 1 to 3 the CAEPF, the last name, may be
// missing from a line.
class TMovimentoBLL : public TMovimentoBaseBLL, public TComParTrabalho
{
public:
    // The rule engine works on the pair.
    explicit TMovimentoBLL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    void GetDefaultValues(TMovimentoModel& model) override { TMovimentoBaseBLL::GetDefaultValues(model); }
    bool IsValid(const TMovimentoModel& model) { return IsValid(model, false); }
    // Runs the rule engine and appends its alerts (Solution and Moviment not copied; the list is
    // not emptied first); true when the engine recorded nothing.
    bool IsValid(const TMovimentoModel& model, bool isInserting) override;
    // Resets every column (operator and competence too): texts empty, numbers 0, dates the empty
    // date; then empties the alert list.
    void Clear(TMovimentoModel& model);

    // "1" to "5" for the SIB element names "inclusao", "retificacao", "mudancaContratual",
    // "cancelamento", "reativacao" (trimmed, case ignored); empty for any other name.
    static QString GetIDMovimentoFromName(const QString& NomeMovimento);
    // The kind of an exact code "1" to "5"; no kind (nullopt) for anything else.
    static std::optional<TMovimentoGerar> GetEnumFromMovimentoID(const QString& MovimentoID);

    // The list query of the movement page (parameters pid_operadora, pid_trimestre,
    // pID_tipo_movimento), appended line by line, from the movement rows alone. Kinds 3 to 5
    // carry only the CCO: their page shows the copy's name, code and CPF read a page at a time
    // (TMovimentoDAL::DadosDaCopia), so the list walks the movements' own index and a CCO the
    // copy holds twice never repeats a movement.
    static void GetSQLInclusaoRetificacao(QStringList& slSQL);
    static void GetSQLCancelamentoReativacaoMudancaContratual(QStringList& slSQL);
    // The same list for one kind as a keyed list (order name, then MovimentoID, so that the
    // order is total), with the pair's operator and competence and the kind bound.
    static TKVConsulta GetConsultaMovimento(const TParTrabalho& par, const QString& idTipoMovimento);
    // Kinds 3 to 5: the movement names its beneficiary only by the CCO.
    static bool SoCCO(const QString& idTipoMovimento);

    static QStringList GetLayoutImportacaoInclusao();        // 30 names
    static QStringList GetLayoutImportacaoAlteracao();       // 34 names
    static QStringList GetLayoutimportacaoMudContratual();   // 13 names
    static QStringList GetLayoutimportacaoCancelamento();    // 4 names
    static QStringList GetLayoutimportacaoReativacao();      // 3 names
};

// A movement with its data access and rules, made for one task.
class TMovimento
{
public:
    explicit TMovimento(const TParTrabalho& par) : FDAL(par), FBLL(par) {}
    TMovimentoModel& model() { return FModel; }
    const TMovimentoModel& model() const { return FModel; }
    TMovimentoDAL& DAL() { return FDAL; }
    TMovimentoBLL& BLL() { return FBLL; }

private:
    TMovimentoModel FModel;
    TMovimentoDAL FDAL;
    TMovimentoBLL FBLL;
};
